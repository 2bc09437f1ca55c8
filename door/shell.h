// The sysop's shell (F5): the command interpreter on the sysop's terminal
// in its normal mode while the caller waits; the caller is told before and
// after, and the bytes the caller sends meanwhile are read afterwards.
#pragma once

#include "door/base/door_context.h"

namespace lintel {

void SysopShell(Door& door);

}  // namespace lintel
