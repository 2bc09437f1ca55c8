// The door's only clock reading for time-outs and its only way to pause.
#pragma once

#include <cstdint>
#include <string>

#include "door/base/door_context.h"

namespace lintel {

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
