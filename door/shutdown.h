// The single orderly way out of the door: optional closing lines, the
// drop-file write-back, the line released, exit code 0.
#pragma once

#include <string>

#include "door/base/door_context.h"

namespace lintel {

// "Y" (any case) shows the closing lines first. Never returns.
[[noreturn]] void DoorShutdown(Door& door, const std::string& mode);

}  // namespace lintel
