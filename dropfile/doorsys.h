// DOOR.SYS: 52 lines, one item a line, read at start-up and written back
// whole at exit (for a DOOR.SYS drop file and for the DOOR.SYS beside a
// USERINFO.DAT).
#pragma once

#include <string>

#include "door/base/door_context.h"
#include "dropfile/line_format.h"

namespace lintel {

extern const LineFormat kDoorSysFormat;
void ReadDoorSys(Door& door, const std::string& path);
void WriteDoorSys(Door& door, const std::string& path);

}  // namespace lintel
