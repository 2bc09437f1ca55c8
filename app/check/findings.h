// What beckon --check found, one line each: a fact that is as it should
// be, a warning (the call goes on, but something should be fixed), or an
// error (a call would fail); printed in order with a summary line.
#pragma once

#include <string>
#include <vector>

namespace beckon {

enum class Severity { Ok, Warning, Error };

class Findings {
 public:
  void Ok(std::string text) { Add(Severity::Ok, std::move(text)); }
  void Warn(std::string text) { Add(Severity::Warning, std::move(text)); }
  void Fail(std::string text) { Add(Severity::Error, std::move(text)); }
  // A diagnostic line of the door's: "warning: ..." is a warning, the rest errors.
  void FromDiagnostic(const std::string& line);
  // Prints every finding and the summary; the exit code: 0 when a call
  // would work, 1 when it would not.
  int Print() const;

 private:
  struct Finding {
    Severity severity;
    std::string text;
  };
  void Add(Severity severity, std::string text) { list_.push_back({severity, std::move(text)}); }
  std::vector<Finding> list_;
};

}  // namespace beckon
