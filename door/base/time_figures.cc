// RecomputeTimeFigures.
#include "door/base/time_figures.h"

#include <algorithm>
#include <cstdint>

#include "door/base/clock_delay.h"

namespace lintel {

void RecomputeTimeFigures(Door& door) {
  DoorState& s = door.state;
  int32_t current = MinuteOfDay(door);
  // Past midnight the clock starts again at 0; the call's minutes go on counting.
  if (s.startMinute > current) current += kMinutesPerDay;
  s.currentMinute = static_cast<int16_t>(current);
  s.minutesInDoor = static_cast<int16_t>(current - s.startMinute);
  int32_t used = current - s.logonMinute;
  if (used < 0) used += kMinutesPerDay;
  s.minutesUsed = static_cast<int16_t>(used);
  const int32_t left = int32_t{s.minutesLeftAtStart} - s.minutesAdjust - s.minutesInDoor;
  s.minutesLeft = static_cast<int16_t>(left < 1 ? 0 : std::min<int32_t>(left, INT16_MAX));
}

}  // namespace lintel
