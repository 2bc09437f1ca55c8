// The small text rules every folder shares: blanks trimmed as the BBS
// writes them (spaces only), letters a-z upper-cased as DOS did, and
// BASIC-style substrings that never reach outside their text.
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

// Substrings that count from 1 and are cut at the end of the text.
std::string Left(std::string_view text, size_t count);
std::string Right(std::string_view text, size_t count);
std::string Mid(std::string_view text, size_t start, size_t count);
bool EndsWith(std::string_view text, std::string_view end);
bool Contains(std::string_view text, std::string_view part);

}  // namespace lintel
