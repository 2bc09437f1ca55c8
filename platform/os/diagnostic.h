// One-line diagnostics on standard error, which some BBS software copies
// into its log. Screen output never goes there.
#pragma once

#include <string_view>

namespace lintel::platform {

// The name that opens every diagnostic line from now on ("name: "); the
// application gives its own, the toolkit knows none.
void SetProgramName(std::string_view name);

// Writes the program's name, message and a line end to descriptor 2, whole.
void Diagnostic(std::string_view message);

}  // namespace lintel::platform
