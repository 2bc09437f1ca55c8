// The small text rules every folder shares: blanks trimmed as the BBS
// writes them (spaces only) and letters a-z upper-cased as DOS did.
#pragma once

#include <string>
#include <string_view>

namespace lintel {

// Leading and trailing blanks (spaces only) removed.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// Letters a-z upper-cased; every other byte kept.
std::string UpperCase(std::string_view text);

}  // namespace lintel
