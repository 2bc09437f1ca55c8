// The PCBoard files: PCBOARD.SYS and USERS.SYS, fixed binary records read at
// start-up and written back at exit with only their own fields changed, and
// the PCBoard data file and user file that the readers follow.
#pragma once

#include <string>

#include "door/base/door_context.h"

namespace lintel {

void ReadPcboardSys(Door& door, const std::string& path);
void ReadUsersSys(Door& door, const std::string& path);
// PCBOARD.DAT beside pcboardSysPath (or the PCBDAT setting): line 29 into usersSysPath.
void ReadPcboardData(Door& door, const std::string& pcboardSysPath);
// The caller's record of the PCBoard user file, the fields of the drop file's kind.
void ReadPcboardUser(Door& door);

void WritePcboardSys(Door& door);
void WriteUsersSys(Door& door);

// The PCBOARD.SYS in the directory of a USERS.SYS path.
std::string PcboardSysBeside(const std::string& usersSysPath);

}  // namespace lintel
