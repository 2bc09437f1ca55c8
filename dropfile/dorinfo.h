// DORINFOx.DEF: up to 13 lines read at start-up and written back at exit;
// the x of the name is the node number.
#pragma once

#include <string>

#include "door/base/door_context.h"
#include "dropfile/line_format.h"

namespace lintel {

extern const LineFormat kDorinfoFormat;
void ReadDorinfoDef(Door& door, const std::string& path);
void WriteDorinfoDef(Door& door);

}  // namespace lintel
