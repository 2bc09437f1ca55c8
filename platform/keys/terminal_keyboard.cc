// TerminalKeyboard: poll with no timeout, then one read of what is there,
// as far as the keys held stay under their cap.
#include "platform/keys/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lintel::platform {
namespace {

// Keys the door has not read yet stay in the kernel beyond this, so a
// flood from the sysop's terminal cannot grow the door.
constexpr size_t kHeldCap = 4096;

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, Ownership ownership, Clock* clock)
    : fd_(fd), ownership_(ownership), clock_(clock ? *clock : systemClock_) {}

TerminalKeyboard::~TerminalKeyboard() {
  if (ownership_ == Ownership::Owned) close(fd_);
}

void TerminalKeyboard::Drain(int64_t nowMs) {
  while (!gone_ && decoder_.Held() < kHeldCap) {
    pollfd pfd{fd_, POLLIN, 0};
    int ready = poll(&pfd, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if ((pfd.revents & POLLIN) == 0) {  // POLLHUP, POLLERR or POLLNVAL alone
      gone_ = true;
      return;
    }
    char buf[256];
    ssize_t n = read(fd_, buf, std::min(sizeof buf, kHeldCap - decoder_.Held()));
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) {
      gone_ = true;
      return;
    }
    decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), nowMs);
    if (static_cast<size_t>(n) < sizeof buf) return;
  }
}

std::string TerminalKeyboard::ReadKey() {
  int64_t now = clock_.MonotonicMs();
  Drain(now);
  return decoder_.Next(now);
}

int TerminalKeyboard::PendingMs() {
  int64_t now = clock_.MonotonicMs();
  Drain(now);
  return decoder_.PendingMs(now);
}

}  // namespace lintel::platform
