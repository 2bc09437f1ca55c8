// Sysop chat: both sides type into the same screen until the sysop presses
// Escape; the clock minutes that began during chat are given back.
#pragma once

#include "door/base/door_context.h"

namespace lintel {

void SysopChat(Door& door);

}  // namespace lintel
