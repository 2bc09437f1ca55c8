// USERINFO.DAT: up to 18 lines read after the DOOR.SYS beside it, whose
// values they replace; that DOOR.SYS carries them back at exit.
#pragma once

#include <string>

#include "door/base/door_context.h"
#include "dropfile/line_format.h"

namespace lintel {

extern const LineFormat kUserinfoFormat;
// The DOOR.SYS in the directory of a USERINFO.DAT path.
std::string CompanionDoorSysPath(const std::string& userinfoPath);
void ReadUserinfoDat(Door& door, const std::string& path);

}  // namespace lintel
