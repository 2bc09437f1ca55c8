// DOOR32.SYS: the eleven-line drop file that every Linux BBS package
// writes, with the connection type and, for a telnet call, the socket the
// door inherits. Read at start-up only; nothing is written back.
#pragma once

#include <string>

#include "door/base/door_context.h"
#include "dropfile/line_format.h"

namespace lintel {

extern const LineFormat kDoor32Format;
void ReadDoor32Sys(Door& door, const std::string& path);

}  // namespace lintel
