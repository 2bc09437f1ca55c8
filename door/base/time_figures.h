// The call's time accounting: the minute of the clock now, the minutes in
// the door, used this call and left. Start-up, the time check, the status
// lines and shutdown all judge by these figures, so they live below all of
// them.
#pragma once

#include "door/base/door_context.h"

namespace lintel {

// The clock's minutes start again at 0 after this many.
inline constexpr int kMinutesPerDay = 1440;

// Recomputes currentMinute, minutesInDoor, minutesUsed and minutesLeft from the clock.
void RecomputeTimeFigures(Door& door);

}  // namespace lintel
