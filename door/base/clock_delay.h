// The door's only clock reading for time-outs and its only way to pause.
#pragma once

#include <cstdint>
#include <string>

#include "door/base/door_context.h"

namespace lintel {

// One reading of the clock, the time of day to the millisecond, so that
// every rule of one pass of the input loop judges the same instant.
struct ClockReading {
  int32_t msOfDay = 0;
  // The seconds of day the clock text shows at this instant.
  int32_t SecondsOfDay() const { return msOfDay / 1000; }
};
ClockReading ReadClock(Door& door);

// Seconds since midnight from the clock text.
int32_t SecondsOfDay(Door& door);
// Minutes since midnight: hours x 60 + minutes of the clock text.
int16_t MinuteOfDay(Door& door);
// "hh:mm": the hours and minutes of the clock text.
std::string HoursMinutesText(Door& door);
// How long a pause of n seconds lasts: n x 18 timer ticks of 1/18.2065 s.
int64_t DelayLengthMs(int16_t seconds);
// Waits n x 18 timer ticks of 1/18.2065 s, sleeping; a hang-up signal ends it early.
void Delay(Door& door, int16_t seconds);

}  // namespace lintel
