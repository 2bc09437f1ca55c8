// RunInteractive with fork and exec. A close-on-exec pipe brings back what
// the child could not do: the exec's failure (so the shell's exit status is
// never judged) and a terminal it could not make its own. The child gets the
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

#include "platform/os/clock.h"
#include "platform/os/diagnostic.h"
#include "platform/os/signals.h"

namespace lintel::platform {
namespace {

// How long an ended program's session has to go after SIGHUP before SIGKILL.
constexpr int kHangupGraceMs = 300;
// Without a pidfd, how often the wait looks whether the program has ended.
constexpr int kLookEveryMs = 100;

// What the child reports on the pipe before its exec, or instead of it.
struct ChildReport {
  char what;  // 'c': no controlling terminal (it goes on), 'e': exec failed
  int err;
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

[[noreturn]] void RunChild(const std::string& program, int inFd, int outFd, bool ownSession,
                           int reportFd) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGALRM})
    signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (ownSession) (void)setsid();
  // Output first: the input descriptor of a console on stdio is 0 itself.
  if (dup2(outFd, 1) < 0 || dup2(outFd, 2) < 0 || dup2(inFd, 0) < 0) _exit(127);
  CloseAllAbove2Except(reportFd);
  if (ownSession && ioctl(0, TIOCSCTTY, 0) != 0) {
    const ChildReport report{.what = 'c', .err = errno};
    (void)!write(reportFd, &report, sizeof report);
  }
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  execvp(program.c_str(), argv);
  const ChildReport report{.what = 'e', .err = errno};
  (void)!write(reportFd, &report, sizeof report);
  _exit(127);
}

// Waits for the child, or ends it (its whole session when it has one) once
// a hang-up signal has come. A pidfd makes the wait sleep; without one the
// wait looks ten times a second.
RunOutcome WaitOrEnd(pid_t pid, bool ownSession) {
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
    pollfd fds[2] = {{.fd = HangupWakeFd(), .events = POLLIN, .revents = 0},
                     {.fd = pidFd, .events = POLLIN, .revents = 0}};
    int timeout = pidFd >= 0 ? -1 : kLookEveryMs;
    if (endBy >= 0) {
      const int left = static_cast<int>(std::max<int64_t>(endBy - MonotonicNowMs(), 1));
      timeout = timeout < 0 ? left : std::min(timeout, left);
    }
    // The wake pipe stays readable once a hang-up came: then only the pidfd is watched.
    (void)poll(endBy >= 0 ? fds + 1 : fds, (endBy >= 0 ? 0 : 1) + (pidFd >= 0 ? 1 : 0), timeout);
  }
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
  int report[2];
  RunOutcome outcome = RunOutcome::NotStarted;
  if (pipe2(report, O_CLOEXEC) == 0) {
    const pid_t pid = fork();
    if (pid == 0) RunChild(program, inFd, outFd, ownSession, report[1]);
    close(report[1]);
    if (pid > 0) {
      ChildReport got{};
      bool execFailed = false;
      ssize_t n;
      while ((n = read(report[0], &got, sizeof got)) == sizeof got || (n < 0 && errno == EINTR)) {
        if (n < 0) continue;
        if (got.what == 'e') execFailed = true;
        if (got.what == 'c')
          Diagnostic(std::string("F5: the sysop's terminal could not become the shell's "
                                 "controlling terminal (") +
                     std::strerror(got.err) +
                     "): it is another session's, so the shell runs without one (no job control, "
                     "no /dev/tty); name in LINTEL_CONSOLE a terminal that is no session's "
                     "controlling terminal");
      }
      outcome = WaitOrEnd(pid, ownSession);
      if (execFailed) outcome = RunOutcome::NotStarted;
    }
    close(report[0]);
  }
  if (!ownSession) {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
  }
  return outcome;
}

}  // namespace lintel::platform
