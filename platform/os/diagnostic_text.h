// What a diagnostic line may hold: one line of printable text of bounded
// length, whatever the sysop's files, the caller's name or the environment
// put in it. A line end cannot forge a second line in a log, and an escape
// sequence cannot reach a terminal as a control.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lintel::platform {

// The longest line a diagnostic becomes, in bytes, before the program's
// name and the log's stamp.
inline constexpr size_t kDiagnosticLineLimit = 2048;

// text as one printable line: controls (C0, DEL, C1) and bytes that are not
// well-formed UTF-8 become \xHH, well-formed UTF-8 stays; cut at limit
// bytes with "..." when longer.
std::string PrintableLine(std::string_view text, size_t limit = kDiagnosticLineLimit);

}  // namespace lintel::platform
