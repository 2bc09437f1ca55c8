// One-line diagnostics on standard error.
#include "platform/os/diagnostic.h"

#include <cerrno>
#include <string>

#include <unistd.h>

namespace lintel::platform {
namespace {

std::string& ProgramName() {
  static std::string name;
  return name;
}

}  // namespace

void SetProgramName(std::string_view name) { ProgramName() = name; }

void Diagnostic(std::string_view message) {
  std::string line;
  if (!ProgramName().empty()) line.append(ProgramName()).append(": ");
  line.append(message);
  line.push_back('\n');
  // A failed write has nowhere else to be reported, so it is left as it is.
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(2, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace lintel::platform
