// One-line diagnostics on standard error, which some BBS software copies
// into its log. Screen output never goes there.
#pragma once

#include <string_view>

namespace lintel::platform {

// Writes "beckon: " + message + a line end to descriptor 2, whole.
void Diagnostic(std::string_view message);

}  // namespace lintel::platform
