// GTUSER.BBS: one line of blank-separated items, read at start-up and never
// written back; the port and node come from lines 5 and 6 of the
// configuration file.
#pragma once

#include <string>

#include "door/base/door_context.h"

namespace lintel {

// Lines 5 and 6 of the configuration file that start-up left open, each
// when the file has it; a port or node below 1 becomes 1.
void ReadGtuserConfigLines(Door& door);
void ReadGtuserBbs(Door& door, const std::string& path);

}  // namespace lintel
