// CHAIN.TXT: up to 29 lines, read at start-up and never written back.
#pragma once

#include <string>

#include "door/base/door_context.h"
#include "dropfile/line_format.h"

namespace lintel {

extern const LineFormat kChainFormat;
void ReadChainTxt(Door& door, const std::string& path);

}  // namespace lintel
