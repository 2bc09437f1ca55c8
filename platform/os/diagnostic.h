// One-line diagnostics for the sysop. A line goes to standard error when no
// caller can read it there: a terminal that is neither the caller's line
// (then never) nor the terminal the sysop's screen is drawn on (then it is
// held until the terminal is given back, so it stays readable after the
// exit), or a regular file; a pipe or socket only when the sysop asks, as
// BBS software may forward it to the caller. It also goes to the log file
// (LINTEL_LOG, else LINTEL.LOG beside LINTEL.ERR) with the date, time and
// node, and to the system log. Screen output never goes there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_identity.h"

namespace lintel::platform {

// The name that opens every diagnostic line from now on ("name: ") and
// names the door in the system log; the application gives its own, the
// toolkit knows none.
void SetProgramName(std::string_view name);
// The name the application gave (empty before it gave one).
const std::string& ProgramName();

class DiagnosticRouter {
 public:
  // errFd: where standard error is (2 for the program); terminalFd: the
  // door's own terminal, where an early end is shown (1).
  explicit DiagnosticRouter(int errFd = 2, int terminalFd = 1);
  ~DiagnosticRouter();
  DiagnosticRouter(const DiagnosticRouter&) = delete;
  DiagnosticRouter& operator=(const DiagnosticRouter&) = delete;

  // logPath: the log file's Linux path ("" for none); systemLog: also
  // syslog(3) under the program's name, facility user; streams: standard
  // error may be a pipe or a socket.
  void Configure(std::string logPath, bool systemLog, bool streams = false);
  // The caller's line. Until decided it is the line a remote call would
  // use, and lines that might reach it are held, not dropped.
  void SetCallerLine(std::vector<FileIdentity> line, bool decided);
  // The node number for the log (0: not known yet).
  void SetNode(int node);
  // The terminal the sysop's screen is drawn on (-1: none any more).
  void SetDrawnTerminal(int fd);
  // What the error trap showed on the sysop's screen and why: written on
  // that terminal again once it has been given back. When the call ends
  // before the caller's line is decided, the door's own terminal shows
  // screenText too, with the check hint: it may be a caller's screen, so
  // neither may hold a path.
  void SetTrapMessage(const std::string& screenText, const std::string& reason);
  // The line that tells whoever is at the door's terminal how to find out
  // what went wrong ("" for none).
  void SetCheckHint(const std::string& hint);
  // The program's name and the message on standard error, or held; the log and syslog at once.
  void Write(std::string_view message, bool warning = false);
  // The sysop's terminal has been given back: what was held is written
  // where it may go, the rest dropped.
  void Finish();
  // Every line from now on goes into lines alone, a warning starting
  // "warning: " (nullptr: routed again), so that a set-up check reports
  // them itself and writes nothing anywhere.
  void CaptureInto(std::vector<std::string>* lines);

 private:
  enum class Route { Now, Hold, Drop };
  Route ErrRoute() const;
  void Release();
  // What was held goes to standard error when route allows it, else is dropped.
  void WriteHeld(Route route);
  void ToLog(std::string_view message);
  // The early end's message on the door's own terminal, when it is one.
  void ShowEarlyEnd(int drawnTerminal);
  void ToSystemLog(std::string_view message, bool warning);

  int errFd_;
  int terminalFd_;
  int warnings_ = 0;
  std::string logPath_;
  bool logFailed_ = false;
  bool systemLog_ = false;
  bool streams_ = false;
  std::vector<FileIdentity> callerLine_;
  bool lineDecided_ = false;
  int node_ = 0;
  int drawnFd_ = -1;  // our own descriptor of the drawn terminal
  std::vector<FileIdentity> drawn_;
  std::string trapScreen_, trapReason_, checkHint_;
  std::vector<std::string> held_;
  std::vector<std::string>* capture_ = nullptr;
};

// The program's router.
DiagnosticRouter& Diagnostics();

// A failure, refusal or fallback, as one line.
void Diagnostic(std::string_view message);
// Something the sysop should fix that does not stop the call.
void Warning(std::string_view message);

}  // namespace lintel::platform
