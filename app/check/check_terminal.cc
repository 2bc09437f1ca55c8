// CheckSysopTerminal: where the sysop's screen would be drawn, by the rule a
// call applies (never on the caller's line), and whether it is a terminal
// of at least the 80 columns and 25 rows the door draws.
#include "app/check/check_parts.h"

namespace beckon {
namespace {

namespace platform = lintel::platform;

constexpr int kRows = 25;
constexpr int kColumns = 80;

// Whether a remote call would have the caller on the door's own stdio.
bool CallerOnStdio(platform::Dos& dos, const InertDoor& inert) {
  const int16_t port = inert.line.openedPort != 0 ? inert.line.openedPort : int16_t{1};
  if (inert.state.localMode == 1) return false;
  const platform::LineSettingResult looked = platform::LookUpLineSetting(dos, port);
  if (looked.setting.value.empty()) return inert.line.defaults.line.empty();
  return looked.ok() && looked.setting.kind == platform::LineKind::Stdio;
}

void Judge(const std::string& name, const platform::TerminalProbe& t, Findings& findings) {
  const std::string size = std::to_string(t.columns) + "x" + std::to_string(t.rows);
  if (t.rows < kRows || t.columns < kColumns) {
    findings.Warn(name + " is " + size +
                  ": the door draws 80x25, so the plea and the status rows would be cut: make "
                  "it at least 80 columns and 25 rows");
  } else {
    findings.Ok(name + " is " + size + ", room for the door's 80x25 screen");
  }
}

}  // namespace

void CheckSysopTerminal(platform::Dos& dos, const InertDoor& inert, Findings& findings) {
  const std::string setting = dos.GetEnv("LINTEL_CONSOLE");
  if (setting == "none") {
    findings.Ok("LINTEL_CONSOLE=none: no sysop's terminal, calls run headless");
    return;
  }
  if (setting.empty() && CallerOnStdio(dos, inert)) {
    findings.Ok(
        "no sysop's terminal: at a remote call the door's standard input and output are the "
        "caller's line; set LINTEL_CONSOLE to a terminal device to watch calls");
    return;
  }
  const bool device = !setting.empty() && setting != "tty";
  const platform::TerminalProbe t = platform::ProbeTerminal(device ? setting : "");
  const std::string name =
      device ? "LINTEL_CONSOLE=" + setting : "the terminal on standard input and output";
  if (!t.error.empty() || !t.terminal) {
    const std::string why = t.error.empty() ? "is not a terminal" : "cannot be opened: " + t.error;
    if (setting.empty()) {
      findings.Ok("no sysop's terminal: standard input and output are no terminal");
    } else {
      findings.Warn(name + " " + why +
                    ": calls go on headless; name the sysop's terminal, or none");
    }
    return;
  }
  Judge(name, t, findings);
}

}  // namespace beckon
