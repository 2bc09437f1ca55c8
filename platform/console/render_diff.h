// The sysop's mirror as a pure function: the bytes (UTF-8 glyphs, SGR in 16
// colours with blink, cursor moves and visibility) that turn a terminal
// showing one text screen into one showing another, redrawing only the
// cells that differ.
#pragma once

#include <string>

#include "platform/console/text_screen.h"

namespace lintel::platform {

// Assumes the terminal shows `shown` with its cursor where `shown` has it and
// its colours unknown; leaves it showing `wanted`, cursor included.
std::string RenderDiff(const TextScreen& shown, const TextScreen& wanted);
// The same for a terminal of rows x columns: cells beyond it are left out
// and the cursor is held inside it.
std::string RenderDiff(const TextScreen& shown, const TextScreen& wanted, int rows, int columns);
// Every cell of `wanted`, for a terminal whose contents are unknown.
std::string RenderFull(const TextScreen& wanted, int rows, int columns);

}  // namespace lintel::platform
