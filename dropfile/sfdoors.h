// SFDOORS.DAT: up to 32 lines read at start-up and written back whole at exit.
#pragma once

#include <string>

#include "door/base/door_context.h"

namespace lintel {

void ReadSfdoorsDat(Door& door, const std::string& path);
void WriteSfdoorsDat(Door& door);

}  // namespace lintel
