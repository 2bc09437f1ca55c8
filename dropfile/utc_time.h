// Absolute times as BBSDEV.DRP writes them: "YYYY-MM-DDTHH:MM:SSZ", read
// into seconds since 1970-01-01 UTC by the proleptic Gregorian calendar.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lintel {

// "YYYY-MM-DDTHH:MM:SSZ" as seconds since 1970-01-01 UTC; nothing for a
// text of any other form or a date that does not exist.
std::optional<int64_t> ParseUtcTime(std::string_view text);

}  // namespace lintel
