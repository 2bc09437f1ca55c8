// RunInteractive with fork and exec. A close-on-exec pipe brings back what
// the child could not do: the exec's failure (so the shell's exit status is
// never judged) and a terminal it could not make its own, when the program
// is started again on a relayed pty. The child gets the
// default action of every signal the door handles or ignores, and every
// descriptor above 2 is closed at the exec, whether or not it was opened
// close-on-exec (a BBS may hand the door descriptors that are not).
#include "platform/os/process.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/diagnostic.h"
#include "platform/os/pty_relay.h"
#include "platform/os/signals.h"

namespace lintel::platform {
namespace {

// How long an ended program's session has to go after SIGHUP before SIGKILL.
constexpr int kHangupGraceMs = 300;
// Without a pidfd, how often the wait looks whether the program has ended.
constexpr int kLookEveryMs = 100;
// How often a relayed terminal's window size is looked at.
constexpr int kLookAtSizeMs = 500;

// What the child reports on the pipe before its exec, or instead of it.
struct ChildReport {
  char what;  // 'c': no controlling terminal, 'e': exec failed
  int err;
};

struct ChildSetup {
  std::string program;
  int inFd, outFd;
  bool ownSession;
  // The program's terminal by path (a relay's pty) instead of inFd and outFd.
  std::string terminalPath;
  // Without the terminal as its controlling terminal the child reports it and ends.
  bool needsTerminal;
};

// The report pipe is close-on-exec already; every other descriptor goes now.
void CloseAllAbove2Except(int keep) {
  if (syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  // Kernels before 5.11: one close per possible descriptor.
  rlimit files{};
  const long most = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                        ? static_cast<long>(std::min<rlim_t>(files.rlim_cur, 1 << 20))
                        : 1 << 16;
  for (int fd = 3; fd < most; ++fd) {
    if (fd != keep) (void)close(fd);
  }
}

[[noreturn]] void RunChild(const ChildSetup& c, int reportFd) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGALRM})
    signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (c.ownSession) (void)setsid();
  int inFd = c.inFd, outFd = c.outFd;
  if (!c.terminalPath.empty()) inFd = outFd = open(c.terminalPath.c_str(), O_RDWR);
  // Output first: the input descriptor of a console on stdio is 0 itself.
  if (inFd < 0 || dup2(outFd, 1) < 0 || dup2(outFd, 2) < 0 || dup2(inFd, 0) < 0) _exit(127);
  CloseAllAbove2Except(reportFd);
  if (c.ownSession && ioctl(0, TIOCSCTTY, 0) != 0) {
    const ChildReport report{.what = 'c', .err = errno};
    (void)!write(reportFd, &report, sizeof report);
    if (c.needsTerminal) _exit(127);
  }
  std::string arg0 = c.program;
  char* argv[] = {arg0.data(), nullptr};
  execvp(c.program.c_str(), argv);
  const ChildReport report{.what = 'e', .err = errno};
  (void)!write(reportFd, &report, sizeof report);
  _exit(127);
}

struct Launched {
  pid_t pid = -1;
  bool execFailed = false;
  int noTerminal = 0;  // errno of the refused TIOCSCTTY, or 0
};

// Forks and runs the child; the report is read until the exec closes it.
Launched Launch(const ChildSetup& c) {
  Launched l;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return l;
  l.pid = fork();
  if (l.pid == 0) RunChild(c, report[1]);
  close(report[1]);
  ChildReport got{};
  ssize_t n;
  while (l.pid > 0 &&
         ((n = read(report[0], &got, sizeof got)) == sizeof got || (n < 0 && errno == EINTR))) {
    if (n < 0) continue;
    if (got.what == 'e') l.execFailed = true;
    if (got.what == 'c') l.noTerminal = got.err;
  }
  close(report[0]);
  return l;
}

// Waits for the child, or ends it (its whole session when it has one) once
// a hang-up signal has come. A pidfd makes the wait sleep; without one the
// wait looks ten times a second.
RunOutcome WaitOrEnd(pid_t pid, bool ownSession, PtyRelay* relay) {
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int status = 0;
  int64_t endBy = -1;  // once the hang-up came: when SIGKILL follows
  for (;;) {
    pid_t done;
    do done = waitpid(pid, &status, WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done != 0) break;
    const auto signalAll = [&](int sig) { (void)kill(ownSession ? -pid : pid, sig); };
    if (endBy < 0 && HangupSignalled()) {
      signalAll(SIGHUP);
      signalAll(SIGCONT);
      endBy = MonotonicNowMs() + kHangupGraceMs;
    } else if (endBy >= 0 && MonotonicNowMs() >= endBy) {
      signalAll(SIGKILL);
    }
    // The wake pipe stays readable once a hang-up came: then it is not watched.
    std::vector<pollfd> fds;
    if (endBy < 0) fds.push_back({.fd = HangupWakeFd(), .events = POLLIN, .revents = 0});
    if (pidFd >= 0) fds.push_back({.fd = pidFd, .events = POLLIN, .revents = 0});
    if (relay != nullptr) relay->AddPollFds(fds);
    int timeout = pidFd >= 0 ? -1 : kLookEveryMs;
    // A resized terminal gives no sign on a descriptor: the relay looks.
    if (relay != nullptr) timeout = timeout < 0 ? kLookAtSizeMs : std::min(timeout, kLookAtSizeMs);
    if (endBy >= 0) {
      const int left = static_cast<int>(std::max<int64_t>(endBy - MonotonicNowMs(), 1));
      timeout = timeout < 0 ? left : std::min(timeout, left);
    }
    (void)poll(fds.data(), fds.size(), timeout);
    if (relay != nullptr) relay->Move();
  }
  if (relay != nullptr) relay->Drain();
  if (pidFd >= 0) close(pidFd);
  // The program is gone; what it started in its session goes too.
  if (endBy >= 0 && ownSession) (void)kill(-pid, SIGKILL);
  return endBy >= 0 ? RunOutcome::HungUp : RunOutcome::Ended;
}

}  // namespace

RunOutcome RunInteractive(const std::string& program, int inFd, int outFd) {
  // The door's own terminal stays in the door's session (a local call);
  // any other becomes the program's, in a new session.
  const bool ownSession = tcgetsid(outFd) != getsid(0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {
  }, oldQuit{};
  if (!ownSession) {
    // Like system(): the sysop's Ctrl-C belongs to the program, not the door.
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
  }
  ChildSetup setup{.program = program,
                   .inFd = inFd,
                   .outFd = outFd,
                   .ownSession = ownSession,
                   .terminalPath = {},
                   .needsTerminal = ownSession};
  Launched child = Launch(setup);
  std::unique_ptr<PtyRelay> relay;
  if (child.noTerminal != 0) {
    // The terminal is another session's: the program gets a pty of its own,
    // relayed to it; without a pty, the terminal itself as a plain one.
    int status;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    relay = PtyRelay::Open(inFd, outFd);
    if (relay) {
      setup.terminalPath = relay->SlavePath();
    } else {
      setup.needsTerminal = false;
      Diagnostic(std::string("F5: the sysop's terminal is another session's (") +
                 std::strerror(child.noTerminal) +
                 ") and no pty could be had, so the shell runs without a controlling "
                 "terminal (no job control, no /dev/tty)");
    }
    child = Launch(setup);
  }
  RunOutcome outcome = RunOutcome::NotStarted;
  if (child.pid > 0) {
    outcome = WaitOrEnd(child.pid, ownSession, relay.get());
    if (child.execFailed) outcome = RunOutcome::NotStarted;
  }
  if (!ownSession) {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
  }
  return outcome;
}

}  // namespace lintel::platform
