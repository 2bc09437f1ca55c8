// The program's main flow: the door's identity, start-up, the ANSI probe,
// the loading line, the run counter and, when due, the plea screen. Every
// path ends in DoorShutdown.
#pragma once

#include "door/base/door_context.h"
#include "door/run_door.h"

namespace beckon {

// The program's name in diagnostics, and the door's name and version as
// the caller and the sysop see them.
inline const lintel::DoorIdentity kIdentity{
    .command = "beckon", .name = "Beckon!", .version = " v1.00", .checkOption = "--check"};

[[noreturn]] void RunBeckon(lintel::Door& door);

}  // namespace beckon
