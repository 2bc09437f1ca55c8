// The program's main flow: the door's identity, start-up, the ANSI probe,
// the loading line, the run counter and, when due, the plea screen. Every
// path ends in DoorShutdown.
#pragma once

#include "door/base/door_context.h"

namespace beckon {

[[noreturn]] void RunBeckon(lintel::Door& door);

}  // namespace beckon
