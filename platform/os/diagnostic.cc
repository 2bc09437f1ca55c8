// The diagnostic router: standard error judged against the caller's line
// and the drawn terminal at every line, the LINTEL_LOG file opened and
// appended per line (several nodes may share it), and syslog(3).
#include "platform/os/diagnostic.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace lintel::platform {
namespace {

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

DiagnosticRouter::DiagnosticRouter(int errFd) : errFd_(errFd) {}

DiagnosticRouter::~DiagnosticRouter() {
  if (drawnFd_ >= 0) close(drawnFd_);
  if (systemLog_) closelog();
}

void DiagnosticRouter::Configure(std::string logPath, bool systemLog) {
  logPath_ = std::move(logPath);
  logFailed_ = false;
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

void DiagnosticRouter::SetTrapMessage(std::string screenText, std::string reason) {
  trapScreen_ = std::move(screenText);
  trapReason_ = std::move(reason);
}

void DiagnosticRouter::Write(std::string_view message, bool warning) {
  std::string text = warning ? "warning: " : "";
  text.append(message);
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
    // Standard error on the same terminal brings the reason with what it held.
    if (!(errWasDrawn && route == Route::Now)) WriteAll(terminal, ErrLine(trapReason_));
  }
  if (terminal >= 0) close(terminal);
  trapScreen_.clear();
  trapReason_.clear();
  // What still waits for the line to be known can no longer be told apart from the caller's.
  WriteHeld(route);
}

void DiagnosticRouter::CaptureInto(std::vector<std::string>* lines) { capture_ = lines; }

DiagnosticRouter::Route DiagnosticRouter::ErrRoute() const {
  if (!IdentityOfFd(errFd_)) return Route::Drop;
  if (FdIsAmong(errFd_, callerLine_)) return lineDecided_ ? Route::Drop : Route::Hold;
  if (FdIsAmong(errFd_, drawn_)) return Route::Hold;
  return Route::Now;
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
  int fd;
  do
    fd = open(logPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
              0666);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    // One write per line, so that nodes sharing the file never interleave within a line.
    ssize_t n;
    do n = ::write(fd, line.data(), line.size());
    while (n < 0 && errno == EINTR);
    const int err = errno;
    close(fd);
    if (n == static_cast<ssize_t>(line.size())) return;
    errno = n < 0 ? err : ENOSPC;
  }
  logFailed_ = true;
  Write("cannot append to LINTEL_LOG=" + logPath_ + ": " + std::strerror(errno));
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
  static DiagnosticRouter router(2);
  return router;
}

void Diagnostic(std::string_view message) { Diagnostics().Write(message); }

void Warning(std::string_view message) { Diagnostics().Write(message, true); }

}  // namespace lintel::platform
