// Seconds and minutes of day from the clock text, and the door's pause: n
// times 18 timer ticks of the PC's 18.2065 Hz clock, slept on the monotonic
// clock and cut short by a hang-up signal.
#include "door/base/clock_delay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "door/base/numbers.h"
#include "platform/os/signals.h"

namespace lintel {

namespace {

constexpr double kTicksPerSecond = 18.2065;
constexpr int kTicksPerDelaySecond = 18;

// Field of the "hh:mm:ss" clock text at its 0-based column. One reading
// serves all fields, so a reading taken as the minute turns never mixes
// two moments.
int32_t ClockField(std::string_view text, size_t column) {
  std::string_view field = column < text.size() ? text.substr(column, 2) : std::string_view();
  // Two digits, as the clock writes them, read the same as through ParseNumber.
  if (field.size() == 2 && field[0] >= '0' && field[0] <= '9' && field[1] >= '0' &&
      field[1] <= '9') {
    return (field[0] - '0') * 10 + (field[1] - '0');
  }
  return ToInt32(ParseNumber(field));
}

}  // namespace

int64_t MonotonicMs(Door& door) { return door.clock.MonotonicMs(); }

uint32_t WaitFor(Door& door, std::span<const int> fds, int ms) { return door.clock.Wait(fds, ms); }

ClockReading ReadClock(Door& door) { return {.msOfDay = door.clock.MillisOfDay()}; }

int32_t SecondsOfDay(Door& door) {
  const std::string text = door.clock.TimeText();
  return ClockField(text, 0) * 3600 + ClockField(text, 3) * 60 + ClockField(text, 6);
}

int16_t MinuteOfDay(Door& door) {
  const std::string text = door.clock.TimeText();
  return static_cast<int16_t>(ClockField(text, 0) * 60 + ClockField(text, 3));
}

std::string HoursMinutesText(Door& door) { return door.clock.TimeText().substr(0, 5); }

int64_t DelayLengthMs(int16_t seconds) {
  return static_cast<int64_t>(std::ceil(seconds * kTicksPerDelaySecond * 1000.0 / kTicksPerSecond));
}

// A negative count pauses no more than 0 does.
void Delay(Door& door, int16_t seconds) {
  if (seconds <= 0) return;
  // The sysop sees what was written before the pause.
  door.local.Present();
  if (door.skipPauses) return;
  const int64_t end = door.clock.MonotonicMs() + DelayLengthMs(seconds);
  // A caller who hangs up during a pause is noticed within a tenth of a
  // second: the driver's look at the line raises the carrier-loss event,
  // and the pause ends so that the next check point handles it.
  const bool watchLine = door.line.IsOpen();
  while (!platform::HangupSignalled()) {
    int64_t left = end - door.clock.MonotonicMs();
    if (left <= 0) return;
    door.clock.Wait({}, static_cast<int>(watchLine ? std::min<int64_t>(left, 100) : left));
    if (watchLine) {
      door.line.InputWaiting();
      if (door.carrier.pending) return;
    }
  }
}

}  // namespace lintel
