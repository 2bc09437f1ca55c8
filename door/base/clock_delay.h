// The door's clock readings and its waits: every time-out above the platform
// counts in MonotonicMs, and every pause or wait for input sleeps in WaitFor
// or Delay, so a fake clock steps all of them alike.
#pragma once

#include <cstdint>
#include <span>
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
// The monotonic clock in milliseconds: what the time-outs count in.
int64_t MonotonicMs(Door& door);
// Sleeps until one of fds is readable (bit n of the result: fds[n]), a
// hang-up signal comes, or ms pass; a descriptor of -1 is left out.
uint32_t WaitFor(Door& door, std::span<const int> fds, int ms);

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
