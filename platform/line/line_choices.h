// The values the line's translation settings take, matched without regard
// to case: on/off settings (LINTEL_TELNET and the like) also take yes/no,
// true/false and 1/0; the caller's character set is cp437 or utf-8.
#pragma once

#include <optional>
#include <string_view>

namespace lintel::platform {

// true for on, false for off, nothing for a value that is neither.
std::optional<bool> OnOffChoice(std::string_view value);
// true for UTF-8, false for code page 437, nothing for another value.
std::optional<bool> Utf8Choice(std::string_view value);

}  // namespace lintel::platform
