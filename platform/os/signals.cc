// The hang-up mark: SIGHUP, SIGTERM and SIGINT only set a flag and write one
// byte to a self-pipe, whose read end every wait polls; SIGPIPE is ignored so
// that a vanished caller shows as a write error instead, and SIGXFSZ so that
// a file-size limit shows as a write error the door reports and recovers from.
#include "platform/os/signals.h"

#include <fcntl.h>
#include <signal.h>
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

}  // namespace

void InstallHangupHandlers() {
  EnsureWakePipe();
  struct sigaction action {};
  action.sa_handler = OnHangupSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) sigaction(sig, &action, nullptr);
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
