// The values the caller's character set setting takes, matched without
// regard to case: cp437 or utf-8 (also utf8). The on/off settings are read
// by OnOffValue (platform/os/settings_check.h).
#pragma once

#include <optional>
#include <string_view>

namespace lintel::platform {

// true for UTF-8, false for code page 437, nothing for another value.
std::optional<bool> Utf8Choice(std::string_view value);

}  // namespace lintel::platform
