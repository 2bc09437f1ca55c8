// BBSDEV.DRP: the nineteen-line UTF-8 drop file of the newest BBS packages,
// named by the environment variable BBSDEV_DRP. It says how the caller is
// connected, the screen size, the character set and an absolute logoff
// time. Read at start-up only; nothing is written back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/base/door_context.h"
#include "dropfile/line_format.h"

namespace lintel {

extern const LineFormat kBbsdevFormat;
// Fills door.state and door.lineDefaults from the file at path. A version
// other than 1.x, or a connection the door cannot use, is refused on the
// local screen and the program ends.
void ReadBbsdevDrp(Door& door, const std::string& path);

// UTF-8 text as code page 437 bytes: a character without a CP437 glyph,
// and every byte that is not well-formed UTF-8, becomes "?".
std::string Utf8TextToCp437(std::string_view utf8);

}  // namespace lintel
