// The hang-up mark: SIGHUP, SIGTERM and SIGINT only set a flag and write one
// byte to a self-pipe, whose read end every wait polls; SIGPIPE is ignored so
// that a vanished caller shows as a write error instead, and SIGXFSZ so that
// a file-size limit shows as a write error the door reports and recovers from.
#include "platform/os/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace lintel::platform {

namespace {

volatile sig_atomic_t hangupMark = 0;
int wakePipe[2] = {-1, -1};

void EnsureWakePipe() {
  if (wakePipe[0] >= 0) return;
  if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
}

void Wake() {
  if (wakePipe[1] < 0) return;
  const char byte = 1;
  const int saved = errno;
  // A full pipe is already readable: the byte may be dropped.
  (void)!write(wakePipe[1], &byte, 1);
  errno = saved;
}

void OnHangupSignal(int) {
  hangupMark = 1;
  Wake();
}

// The alarm only has to interrupt the call it falls in.
void OnAlarm(int) {}

constexpr int kHangupSignals[] = {SIGHUP, SIGTERM, SIGINT};

void SetHangupHandlers(int flags) {
  struct sigaction action {};
  action.sa_handler = OnHangupSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  for (int sig : kHangupSignals) sigaction(sig, &action, nullptr);
}

}  // namespace

struct InterruptibleWait::Saved {
  struct sigaction hangup[3];
  struct sigaction alarm;
  itimerval timer;
};

InterruptibleWait::InterruptibleWait() : saved_(std::make_unique<Saved>()) {
  for (size_t i = 0; i < 3; ++i) sigaction(kHangupSignals[i], nullptr, &saved_->hangup[i]);
  // Handlers the door did not install (a hang-up the door ignores) stay as they are.
  if (saved_->hangup[0].sa_handler == OnHangupSignal) SetHangupHandlers(0);
  struct sigaction alarm {};
  alarm.sa_handler = OnAlarm;
  sigemptyset(&alarm.sa_mask);
  sigaction(SIGALRM, &alarm, &saved_->alarm);
  itimerval off{};
  setitimer(ITIMER_REAL, &off, &saved_->timer);
}

InterruptibleWait::~InterruptibleWait() {
  // The alarm is off before its old action is back, so it cannot end the program.
  setitimer(ITIMER_REAL, &saved_->timer, nullptr);
  sigaction(SIGALRM, &saved_->alarm, nullptr);
  for (size_t i = 0; i < 3; ++i) sigaction(kHangupSignals[i], &saved_->hangup[i], nullptr);
}

void InterruptibleWait::InterruptAfter(int ms) {
  itimerval once{};
  once.it_value.tv_sec = ms / 1000;
  once.it_value.tv_usec = (ms % 1000) * 1000 + (ms <= 0 ? 1 : 0);
  setitimer(ITIMER_REAL, &once, nullptr);
}

void InstallHangupHandlers() {
  EnsureWakePipe();
  SetHangupHandlers(SA_RESTART);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

bool HangupSignalled() { return hangupMark != 0; }

int HangupWakeFd() {
  EnsureWakePipe();
  return wakePipe[0];
}

void MarkHangupForTest(bool on) {
  EnsureWakePipe();
  hangupMark = on ? 1 : 0;
  if (on) {
    Wake();
    return;
  }
  char drain[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], drain, sizeof drain) > 0) {
  }
}

}  // namespace lintel::platform
