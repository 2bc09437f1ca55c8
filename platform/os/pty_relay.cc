// PtyRelay: posix_openpt(3) for the pair, and plain reads and writes for the
// copy. The sysop's terminal may be non-blocking and may stop reading: a
// write to it waits a little, never for ever, and keys the program does not
// read are dropped rather than held.
#include "platform/os/pty_relay.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lintel::platform {
namespace {

// How long a write to the sysop's terminal may wait for it to take more.
constexpr int kWriteWaitMs = 100;

void WriteSome(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    pollfd out{.fd = fd, .events = POLLOUT, .revents = 0};
    if (n < 0 && errno == EAGAIN && poll(&out, 1, kWriteWaitMs) > 0) continue;
    return;
  }
}

}  // namespace

std::unique_ptr<PtyRelay> PtyRelay::Open(int inFd, int outFd) {
  std::unique_ptr<PtyRelay> made(new PtyRelay());
  PtyRelay& relay = *made;
  relay.inFd_ = inFd;
  relay.outFd_ = outFd;
  relay.master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (relay.master_ < 0 || grantpt(relay.master_) != 0 || unlockpt(relay.master_) != 0 ||
      ptsname_r(relay.master_, name, sizeof name) != 0)
    return nullptr;
  relay.slavePath_ = name;
  (void)fcntl(relay.master_, F_SETFL, fcntl(relay.master_, F_GETFL) | O_NONBLOCK);
  // The slave takes the terminal's modes (as the door left them for the
  // program) through the master, which shares them.
  if (tcgetattr(inFd, &relay.saved_) == 0) {
    (void)tcsetattr(relay.master_, TCSANOW, &relay.saved_);
    termios raw = relay.saved_;
    cfmakeraw(&raw);
    relay.restore_ = tcsetattr(inFd, TCSANOW, &raw) == 0;
  }
  relay.Move();
  return made;
}

PtyRelay::~PtyRelay() {
  if (restore_) (void)tcsetattr(inFd_, TCSANOW, &saved_);
  // Closing the master hangs the pty up: what is left on it gets SIGHUP.
  if (master_ >= 0) ::close(master_);
}

void PtyRelay::AddPollFds(std::vector<pollfd>& fds) const {
  fds.push_back({.fd = master_, .events = POLLIN, .revents = 0});
  fds.push_back({.fd = inFd_, .events = POLLIN, .revents = 0});
}

void PtyRelay::CopyOut() {
  char buf[4096];
  ssize_t n;
  while ((n = ::read(master_, buf, sizeof buf)) > 0) WriteSome(outFd_, buf, static_cast<size_t>(n));
}

void PtyRelay::Move() {
  winsize size{};
  if (ioctl(outFd_, TIOCGWINSZ, &size) == 0 && (size.ws_row != rows_ || size.ws_col != cols_)) {
    rows_ = size.ws_row;
    cols_ = size.ws_col;
    (void)ioctl(master_, TIOCSWINSZ, &size);
  }
  CopyOut();
  pollfd keys{.fd = inFd_, .events = POLLIN, .revents = 0};
  char buf[1024];
  while (poll(&keys, 1, 0) > 0 && (keys.revents & POLLIN) != 0) {
    const ssize_t n = ::read(inFd_, buf, sizeof buf);
    if (n <= 0) break;
    (void)!::write(master_, buf, static_cast<size_t>(n));
  }
}

void PtyRelay::Drain() { CopyOut(); }

}  // namespace lintel::platform
