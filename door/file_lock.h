// The lock a door takes on a file that other nodes update too, held while
// the call waits for it: a caller who hangs up meanwhile, or a BBS that
// signals it, ends the call at once.
#pragma once

#include <string>

#include "door/base/door_context.h"
#include "platform/os/files.h"

namespace lintel {

// Takes the exclusive lock on the file at linuxPath, waiting at most waitMs
// for another node to let it go. A lock that cannot be had is raised as a
// door error that names path, as the door was given it.
platform::ExclusiveLock LockSharedFile(Door& door, const std::string& path,
                                       const std::string& linuxPath, int waitMs);

}  // namespace lintel
