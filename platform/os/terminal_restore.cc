// The restore registry: a fixed array of slots, so that the crash handler
// reads it without allocating or locking, and the fatal-signal handlers.
#include "platform/os/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace lintel::platform {

namespace {

constexpr int kSlots = 8;
constexpr size_t kMaxBytes = 64;

// A slot stays used until its owner frees it; restored marks that its
// settings are back, so a second restore (exit after a crash handler, a
// destructor after RestoreAllTerminals) does nothing.
struct Slot {
  std::atomic<bool> used{false};
  std::atomic<bool> restored{false};
  std::atomic<unsigned> order{0};
  int fd = -1;
  termios saved{};
  char bytes[kMaxBytes]{};
  size_t byteCount = 0;
};

Slot gSlots[kSlots];
std::atomic<unsigned> gNextOrder{1};

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void RestoreSlot(Slot& slot) {
  if (slot.restored.exchange(true)) return;
  int savedErrno = errno;
  WriteAll(slot.fd, slot.bytes, slot.byteCount);
  // TCSANOW: a terminal stopped by flow control must not hang a dying program.
  while (tcsetattr(slot.fd, TCSANOW, &slot.saved) < 0 && errno == EINTR) {
  }
  errno = savedErrno;
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void OnFatalSignal(int sig) {
  RestoreAllTerminals();
  signal(sig, SIG_DFL);
  raise(sig);  // blocked until this handler returns, then kills with the right status
}

}  // namespace

int RegisterTerminalRestore(int fd, const termios& saved, std::string_view bytesFirst) {
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = gSlots[i];
    if (slot.used.load()) continue;
    slot.fd = fd;
    slot.restored.store(false);
    slot.order.store(gNextOrder.fetch_add(1));
    slot.saved = saved;
    slot.byteCount = std::min(bytesFirst.size(), kMaxBytes);
    std::copy_n(bytesFirst.data(), slot.byteCount, slot.bytes);
    slot.used.store(true);  // published only once complete, for the signal handler
    return i;
  }
  return -1;
}

void RestoreTerminal(int slot) {
  if (slot < 0 || slot >= kSlots || !gSlots[slot].used.load()) return;
  RestoreSlot(gSlots[slot]);
  gSlots[slot].used.store(false);
}

// Newest first, as unwinding would: a terminal registered twice (the console
// and then the caller's line on the same tty) ends with its first settings.
void RestoreAllTerminals() {
  for (;;) {
    Slot* newest = nullptr;
    for (Slot& slot : gSlots)
      if (slot.used.load() && !slot.restored.load() &&
          (newest == nullptr || slot.order.load() > newest->order.load()))
        newest = &slot;
    if (newest == nullptr) return;
    RestoreSlot(*newest);
  }
}

void InstallFatalSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int sig : kFatalSignals) sigaction(sig, &action, nullptr);
}

}  // namespace lintel::platform
