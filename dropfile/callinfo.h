// CALLINFO.BBS: up to 36 lines read at start-up and written back whole at exit.
#pragma once

#include <string>

#include "door/base/door_context.h"
#include "dropfile/line_format.h"

namespace lintel {

extern const LineFormat kCallinfoFormat;
void ReadCallinfoBbs(Door& door, const std::string& path);
void WriteCallinfoBbs(Door& door);

}  // namespace lintel
