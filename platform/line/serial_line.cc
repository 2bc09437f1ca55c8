// The line's traffic: the receive buffer filled on every poll, telnet and
// the character set on the way in and out, sending with waits in poll, and
// the watch for a far end that has gone.
#include "platform/line/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/line/serial_tty.h"
#include "platform/os/clock.h"
#include "platform/os/signals.h"

namespace lintel::platform {
namespace {

// Bytes the door has not read yet stay in the kernel beyond this.
constexpr size_t kReceiveCap = size_t{64} * 1024;
// A blocked send looks at the hang-up mark and DCD at least this often.
constexpr int kSendRecheckMs = 250;
// A peer that floods the line cannot keep a flush going for ever.
constexpr int kFlushRounds = 16;

bool IsHangUpError(int err) { return err != EAGAIN && err != EWOULDBLOCK && err != EINTR; }

// write() on a descriptor the door shares with the BBS and could not open
// again: non-blocking for this one call only, the file status flags put
// back at once. flags -1: the descriptor is non-blocking already.
ssize_t WriteOnce(int fd, int flags, const char* data, size_t size) {
  bool toggle = flags >= 0 && (flags & O_NONBLOCK) == 0;
  if (toggle) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  ssize_t n = write(fd, data, size);
  int err = errno;
  if (toggle) fcntl(fd, F_SETFL, flags);
  errno = err;
  return n;
}

// A pipe whose reader is gone raises SIGPIPE; keep it blocked for the write
// and take back a SIGPIPE this write caused, so it never ends the program.
ssize_t WriteFifoOnce(int fd, int flags, const char* data, size_t size) {
  sigset_t pipeSet, old, pending;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  sigpending(&pending);
  bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  ssize_t n = WriteOnce(fd, flags, data, size);
  int err = errno;
  if (n < 0 && err == EPIPE && !wasPending) {
    timespec zero{};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return n;
}

}  // namespace

void SystemSerialPort::SetSendStallLimit(int ms) { sendStallLimitMs_ = std::max(ms, 0); }

size_t SystemSerialPort::Room() const {
  size_t held = received_.size() - head_ + replies_.size();
  return held >= kReceiveCap ? 0 : kReceiveCap - held;
}

// Moves what the kernel holds into the buffer without waiting; notes a
// far end that has gone. Returns the number of bytes taken.
size_t SystemSerialPort::Pump() {
  size_t taken = 0;
  char chunk[4096];
  while (!gone_ && Room() > 0) {
    size_t want = std::min(sizeof chunk, Room());
    ssize_t n;
    if (readSocket_) {
      n = recv(readFd_, chunk, want, MSG_DONTWAIT);
    } else if (readNonBlocking_) {
      n = read(readFd_, chunk, want);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    } else {
      pollfd p{.fd = readFd_, .events = POLLIN, .revents = 0};
      int ready = poll(&p, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      if ((p.revents & POLLIN) == 0) {
        gone_ = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        break;
      }
      n = read(readFd_, chunk, want);
    }
    if (n > 0) {
      Take(std::string_view(chunk, static_cast<size_t>(n)));
      taken += static_cast<size_t>(n);
      // A short read that gave the door bytes took what the line held; the
      // next look takes the rest (and any hang-up behind it).
      if (static_cast<size_t>(n) < want && HasBufferedInput()) break;
      continue;
    }
    if (n == 0) {
      gone_ = true;
    } else if (errno == EINTR) {
      continue;
    } else {
      gone_ = IsHangUpError(errno);
    }
    break;
  }
  return taken;
}

// Raw bytes from the line into the buffer as the door's bytes; telnet
// answers wait in replies_. Neither step ever makes more than it was given.
void SystemSerialPort::Take(std::string_view raw) {
  // Bytes already read go once they are half the buffer, so a caller who
  // never stops sending cannot grow it.
  if (head_ > 0 && head_ * 2 >= received_.size()) {
    received_.erase(0, head_);
    head_ = 0;
  }
  if (codec_.telnet) {
    decoded_.clear();
    telnet_.Decode(raw, decoded_, replies_);
    raw = decoded_;
  }
  if (codec_.utf8) {
    fromCaller_.Decode(raw, received_);
  } else {
    received_.append(raw);
  }
}

void SystemSerialPort::Receive() {
  Pump();
  SendReplies();
}

// Telnet answers go out as soon as the line takes them, without waiting;
// what the line does not take leads the next send.
void SystemSerialPort::SendReplies() {
  if (replies_.empty() || gone_) return;
  std::string_view rest = replies_;
  if (WriteSome(rest) == WriteOutcome::Gone) gone_ = true;
  replies_.erase(0, replies_.size() - rest.size());
}

bool SystemSerialPort::CarrierGone() {
  if (gone_) return true;
  if (savedModemLines_ < 0) return false;
  int lines = ModemLines(readFd_);
  return lines < 0 || (lines & TIOCM_CAR) == 0;
}

// DCD dropping on a port with modem lines wakes no poll (CLOCAL is on), so
// a waiting door looks at it twice a second.
int SystemSerialPort::CarrierPollMs() const { return open_ && savedModemLines_ >= 0 ? 500 : -1; }

bool SystemSerialPort::HasBufferedInput() const { return open_ && head_ < received_.size(); }

void SystemSerialPort::FlushInput() {
  if (!open_) return;
  if (ttyInput_) tcflush(readFd_, TCIFLUSH);
  // Sockets and pipes have no flush: read and drop what is there, within bounds.
  for (int round = 0; round < kFlushRounds; ++round) {
    received_.clear();
    head_ = 0;
    if (Pump() == 0 || ttyInput_) break;
  }
  received_.clear();
  head_ = 0;
  fromCaller_.Reset();
  SendReplies();
}

int16_t SystemSerialPort::InputWaiting() {
  if (!open_) return 0;
  Receive();
  if (CarrierGone()) {
    RaiseCarrierLoss();
    return 0;
  }
  return HasBufferedInput() ? 1 : 0;
}

uint8_t SystemSerialPort::ReadByte() {
  if (!open_) return 0;
  if (!HasBufferedInput()) Receive();
  if (!HasBufferedInput()) return 0;
  auto byte = static_cast<uint8_t>(received_[head_++]);
  if (head_ == received_.size()) {
    received_.clear();
    head_ = 0;
  }
  return byte;
}

int16_t SystemSerialPort::NoCarrier() {
  if (!open_) return 0;
  Receive();
  return CarrierGone() ? 1 : 0;
}

SystemSerialPort::WriteOutcome SystemSerialPort::WriteSome(std::string_view& text) {
  for (;;) {
    ssize_t n;
    if (writeSocket_) {
      n = send(writeFd_, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    } else if (writeFifo_) {
      n = WriteFifoOnce(writeFd_, writeFlags_, text.data(), text.size());
    } else {
      n = WriteOnce(writeFd_, writeFlags_, text.data(), text.size());
    }
    if (n >= 0) {
      text.remove_prefix(static_cast<size_t>(n));
      return n > 0 ? WriteOutcome::Wrote : WriteOutcome::WouldBlock;
    }
    if (errno == EINTR) continue;
    return IsHangUpError(errno) ? WriteOutcome::Gone : WriteOutcome::WouldBlock;
  }
}

// Waits until the line takes more, receiving meanwhile as the UART did.
// False when the far end went, or a hang-up signal came, while waiting, or
// giveUpAt (a monotonic time; -1 for none) came first.
bool SystemSerialPort::WaitWritable(int64_t giveUpAt) {
  for (;;) {
    if (HangupSignalled() || CarrierGone()) return false;
    int timeoutMs = kSendRecheckMs;
    if (giveUpAt >= 0) {
      const int64_t left = giveUpAt - MonotonicNowMs();
      if (left <= 0) return false;
      timeoutMs = static_cast<int>(std::min<int64_t>(left, timeoutMs));
    }
    pollfd p[3];
    nfds_t count = 0;
    const short receive = Room() > 0 ? POLLIN : 0;
    p[count++] = {.fd = writeFd_,
                  .events = static_cast<short>(POLLOUT | (readFd_ == writeFd_ ? receive : 0)),
                  .revents = 0};
    if (readFd_ != writeFd_ && receive != 0)
      p[count++] = {.fd = readFd_, .events = POLLIN, .revents = 0};
    p[count++] = {.fd = HangupWakeFd(), .events = POLLIN, .revents = 0};
    int ready = poll(p, count, timeoutMs);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    if ((p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      gone_ = true;
      return false;
    }
    // Pump also notes a read side that hung up, so a closed input cannot spin this loop.
    if ((p[0].revents & POLLIN) != 0 || (count == 3 && p[1].revents != 0)) Pump();
    if ((p[0].revents & POLLOUT) != 0) return true;
  }
}

void SystemSerialPort::Send(std::string_view text) {
  if (!open_) return;
  if (CarrierGone()) {
    RaiseCarrierLoss();
    return;
  }
  if (!codec_.telnet && !codec_.utf8) {
    Transmit(text);
  } else {
    TransmitCoded(text);
  }
  // A far end that closed may show only as end of input (a socket takes
  // writes after its peer's close, two pipes are apart); looking after the
  // write keeps the look off the caller's echo. On one tty the write tells.
  if (!sameLine_ && !gone_) {
    Pump();
    if (CarrierGone()) RaiseCarrierLoss();
  }
}

void SystemSerialPort::TransmitCoded(std::string_view text) {
  // Pending answers lead, so the text still goes out in one write.
  std::string wire = std::move(replies_);
  replies_.clear();
  // UTF-8 never holds a 255, so only CP437 text needs telnet's doubling.
  if (codec_.utf8) {
    AppendCp437AsUtf8(text, wire);
  } else {
    TelnetFilter::Encode(text, wire);
  }
  Transmit(wire);
  SendReplies();  // answers to what arrived while the send waited
}

// A line that takes nothing for the stall limit has a far end that stopped
// reading: it counts as gone, so later sends do not wait for it again.
void SystemSerialPort::Transmit(std::string_view wire) {
  int64_t progressAt = MonotonicNowMs();
  while (!wire.empty()) {
    WriteOutcome w = WriteSome(wire);
    if (w == WriteOutcome::Wrote) {
      progressAt = MonotonicNowMs();
      continue;
    }
    const int64_t giveUpAt = sendStallLimitMs_ > 0 ? progressAt + sendStallLimitMs_ : -1;
    if (w == WriteOutcome::Gone || !WaitWritable(giveUpAt)) {
      if (w == WriteOutcome::Gone || (giveUpAt >= 0 && MonotonicNowMs() >= giveUpAt)) gone_ = true;
      RaiseCarrierLoss();
      return;
    }
  }
}

int SystemSerialPort::WaitFd() const { return open_ ? readFd_ : -1; }

bool SystemSerialPort::IsOpen() const { return open_; }

}  // namespace lintel::platform
