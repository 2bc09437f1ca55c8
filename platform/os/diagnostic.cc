// The diagnostic router: standard error judged against the caller's line,
// the drawn terminal and what kind of file it is at every line, the log
// file opened and appended per line (several nodes may share it), and
// syslog(3). Every line is made printable and bounded first.
#include "platform/os/diagnostic.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/os/diagnostic_log.h"
#include "platform/os/diagnostic_text.h"

namespace lintel::platform {
namespace {

// Warnings past this many in one run are left out (one line says so), so
// that nothing a caller or a file holds can flood the log; failures always
// go through.
constexpr int kWarningsPerRun = 50;

std::string& Name() {
  static std::string name;
  return name;
}

// A failed write has nowhere else to be reported, so it is left as it is.
void WriteAll(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

// For a terminal that someone else may have stopped reading: each piece
// waits a short while at most for room.
void WriteWithin(int fd, std::string_view text, int ms) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    pollfd out{.fd = fd, .events = POLLOUT, .revents = 0};
    if (poll(&out, 1, ms) <= 0 || (out.revents & POLLOUT) == 0) return;
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

std::string ErrLine(std::string_view text) {
  std::string line;
  if (!Name().empty()) line.append(Name()).append(": ");
  line.append(text);
  line.push_back('\n');
  return line;
}

std::string LogStamp() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &t);
  return buf;
}

}  // namespace

void SetProgramName(std::string_view name) { Name() = name; }

const std::string& ProgramName() { return Name(); }

DiagnosticRouter::DiagnosticRouter(int errFd, int terminalFd)
    : errFd_(errFd), terminalFd_(terminalFd) {}

DiagnosticRouter::~DiagnosticRouter() {
  if (drawnFd_ >= 0) close(drawnFd_);
  if (systemLog_) closelog();
}

void DiagnosticRouter::Configure(std::string logPath, bool systemLog, bool streams) {
  logPath_ = std::move(logPath);
  logFailed_ = false;
  streams_ = streams;
  if (systemLog && !systemLog_)
    openlog(Name().empty() ? nullptr : Name().c_str(), LOG_PID, LOG_USER);
  systemLog_ = systemLog;
}

void DiagnosticRouter::SetCallerLine(std::vector<FileIdentity> line, bool decided) {
  callerLine_ = std::move(line);
  lineDecided_ = decided;
  Release();
}

void DiagnosticRouter::SetNode(int node) { node_ = node; }

void DiagnosticRouter::SetDrawnTerminal(int fd) {
  if (drawnFd_ >= 0) close(drawnFd_);
  drawnFd_ = -1;
  drawn_.clear();
  if (fd >= 0) {
    std::optional<FileIdentity> id = IdentityOfFd(fd);
    if (id) {
      drawn_.push_back(*id);
      drawnFd_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    }
  } else {
    trapScreen_.clear();
    trapReason_.clear();
  }
  Release();
}

void DiagnosticRouter::SetTrapMessage(const std::string& screenText, const std::string& reason) {
  trapScreen_ = PrintableLine(screenText);
  trapReason_ = PrintableLine(reason);
}

void DiagnosticRouter::SetCheckHint(const std::string& hint) { checkHint_ = PrintableLine(hint); }

void DiagnosticRouter::Write(std::string_view message, bool warning) {
  if (warning && ++warnings_ > kWarningsPerRun) {
    if (warnings_ > kWarningsPerRun + 1) return;
    message = "further warnings of this run are left out";
  }
  std::string text = warning ? "warning: " : "";
  text.append(message);
  text = PrintableLine(text);
  if (capture_ != nullptr) {
    capture_->push_back(std::move(text));
    return;
  }
  ToLog(text);
  ToSystemLog(text, warning);
  switch (ErrRoute()) {
    case Route::Now: WriteAll(errFd_, ErrLine(text)); break;
    case Route::Hold: held_.push_back(std::move(text)); break;
    case Route::Drop: break;
  }
}

void DiagnosticRouter::Finish() {
  const bool errWasDrawn = !drawn_.empty() && FdIsAmong(errFd_, drawn_);
  const int terminal = drawnFd_;
  const bool showTrap = terminal >= 0 && !trapScreen_.empty() && !FdIsAmong(terminal, callerLine_);
  drawnFd_ = -1;
  drawn_.clear();
  const Route route = ErrRoute();
  if (showTrap) {
    WriteAll(terminal, trapScreen_ + "\n");
    if (!lineDecided_ && !checkHint_.empty()) WriteAll(terminal, checkHint_ + "\n");
    // Standard error on the same terminal brings the reason with what it held.
    if (!(errWasDrawn && route == Route::Now)) WriteAll(terminal, ErrLine(trapReason_));
  }
  ShowEarlyEnd(showTrap ? terminal : -1);
  if (terminal >= 0) close(terminal);
  trapScreen_.clear();
  trapReason_.clear();
  // What still waits for the line to be known can no longer be told apart from the caller's.
  WriteHeld(route);
}

void DiagnosticRouter::CaptureInto(std::vector<std::string>* lines) { capture_ = lines; }

// Before the drop file is read the door cannot tell who is on its terminal;
// what it shows there names no path and no reason, only how to find them.
void DiagnosticRouter::ShowEarlyEnd(int shownOn) {
  if (lineDecided_ || trapScreen_.empty() || isatty(terminalFd_) != 1) return;
  const std::optional<FileIdentity> shown = IdentityOfFd(shownOn);
  if (shown && FdIsAmong(terminalFd_, {*shown})) return;
  std::string text = "\r\n" + trapScreen_ + "\r\n";
  if (!checkHint_.empty()) text.append(checkHint_).append("\r\n");
  // The BBS may have left the door's terminal unread (a line elsewhere).
  WriteWithin(terminalFd_, text, 200);
}

DiagnosticRouter::Route DiagnosticRouter::ErrRoute() const {
  struct stat st {};
  if (fstat(errFd_, &st) != 0) return Route::Drop;
  if (FdIsAmong(errFd_, callerLine_)) return lineDecided_ ? Route::Drop : Route::Hold;
  if (FdIsAmong(errFd_, drawn_)) return Route::Hold;
  if (S_ISREG(st.st_mode) || isatty(errFd_) == 1) return Route::Now;
  // A BBS may copy a pipe or socket on standard error to the caller.
  if ((S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) && streams_) return Route::Now;
  return Route::Drop;
}

void DiagnosticRouter::Release() {
  const Route route = ErrRoute();
  if (route != Route::Hold) WriteHeld(route);
}

void DiagnosticRouter::WriteHeld(Route route) {
  if (route == Route::Now) {
    for (const std::string& text : held_) WriteAll(errFd_, ErrLine(text));
  }
  held_.clear();
}

void DiagnosticRouter::ToLog(std::string_view message) {
  if (logPath_.empty() || logFailed_) return;
  std::string line = LogStamp() + " node " + (node_ > 0 ? std::to_string(node_) : "?") + ": ";
  line.append(message);
  line.push_back('\n');
  const std::string why = AppendLogLine(logPath_, line);
  if (why.empty()) return;
  logFailed_ = true;
  Write("cannot append to the log " + logPath_ + ": " + why);
}

void DiagnosticRouter::ToSystemLog(std::string_view message, bool warning) {
  if (!systemLog_) return;
  const int priority = warning ? LOG_WARNING : LOG_ERR;
  const std::string text(message);
  if (node_ > 0) {
    syslog(priority, "node %d: %s", node_, text.c_str());
  } else {
    syslog(priority, "%s", text.c_str());
  }
}

DiagnosticRouter& Diagnostics() {
  static DiagnosticRouter router(2, 1);
  return router;
}

void Diagnostic(std::string_view message) { Diagnostics().Write(message); }

void Warning(std::string_view message) { Diagnostics().Write(message, true); }

}  // namespace lintel::platform
