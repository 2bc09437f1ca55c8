// The sysop's function keys: one table of key codes and their effects,
// consulted with every local key while the door waits for input.
#pragma once

#include <cstdint>

#include "door/base/door_context.h"

namespace lintel {

enum class SysopKeyOutcome { Continue, EndInput };

// Acts on the local key's code; EndInput when the input must return at once.
SysopKeyOutcome SysopKey(Door& door, int16_t code);

// Turns -1 into 0 and anything else into -1.
int16_t Toggle(int16_t flag);

// F9: the sysop's own view of the call off or on; the caller notices nothing.
void ToggleLocalDisplay(Door& door);

}  // namespace lintel
