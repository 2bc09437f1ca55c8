// SFDOORS.DAT: up to 32 lines read at start-up and written back whole at exit.
#pragma once

#include <string>

#include "door/base/door_context.h"
#include "dropfile/line_format.h"

namespace lintel {

extern const LineFormat kSfdoorsFormat;
void ReadSfdoorsDat(Door& door, const std::string& path);
void WriteSfdoorsDat(Door& door);

}  // namespace lintel
