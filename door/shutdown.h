// The single orderly way out of the door: optional closing lines, the
// drop-file write-back, the line released, exit code 0.
#pragma once

#include <string>

#include "door/base/door_context.h"

namespace lintel {

// DoorShutdown's modes: "Y" (either case) shows the closing lines first.
inline constexpr char kShowClosingLines[] = "Y";
inline constexpr char kNoClosingLines[] = "N";

// Never returns.
[[noreturn]] void DoorShutdown(Door& door, const std::string& mode);

}  // namespace lintel
