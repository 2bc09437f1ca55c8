// Findings: the lines and the summary on standard output, which is the
// sysop's terminal or whatever the sysop sent it to.
#include "app/check/findings.h"

#include <cstdio>

namespace beckon {

void Findings::FromDiagnostic(const std::string& line) {
  constexpr std::string_view kWarning = "warning: ";
  if (line.starts_with(kWarning)) {
    Warn(line.substr(kWarning.size()));
  } else {
    Fail(line);
  }
}

int Findings::Print() const {
  int errors = 0, warnings = 0;
  for (const Finding& f : list_) {
    const char* tag = f.severity == Severity::Ok        ? "ok"
                      : f.severity == Severity::Warning ? "warning"
                                                        : "error";
    errors += f.severity == Severity::Error;
    warnings += f.severity == Severity::Warning;
    std::printf("%s: %s\n", tag, f.text.c_str());
  }
  const std::string counts = std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                             std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
  std::printf("beckon --check: %s: %s\n", counts.c_str(),
              errors == 0 ? "a call would work" : "a call would fail");
  std::fflush(stdout);
  return errors == 0 ? 0 : 1;
}

}  // namespace beckon
