// The presenter: termios and the alternate screen, SIGWINCH, and writes of
// RenderDiff output that never wait for the terminal and never leave the
// mirror out of step.
#include "platform/console/presenter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/console/render_diff.h"
#include "platform/os/clock.h"
#include "platform/os/terminal_restore.h"

namespace lintel::platform {

namespace {

constexpr char kEnter[] = "\x1b[?1049h\x1b[0m\x1b[2J";
constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr int kWriteStallMs = 200;

volatile sig_atomic_t gResized = 0;

void OnWindowChange(int) { gResized = 1; }

void InstallResizeHandler() {
  struct sigaction action {};
  action.sa_handler = OnWindowChange;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
}

termios RawFrom(termios t) {
  t.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

int SetAttr(int fd, const termios& t) {
  int rc;
  do rc = tcsetattr(fd, TCSANOW, &t);
  while (rc < 0 && errno == EINTR);
  return rc;
}

// The same terminal opened again, non-blocking, as a description of its
// own; fd itself when that fails (then writes block as they always did).
int OpenWriter(int fd) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  int w;
  do w = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  while (w < 0 && errno == EINTR);
  if (w >= 0 && isatty(w)) return w;
  if (w >= 0) close(w);
  return fd;
}

}  // namespace

std::unique_ptr<Presenter> Presenter::Open(int fd, Ownership ownership, std::string& error) {
  termios saved{};
  if (tcgetattr(fd, &saved) < 0) {
    error = "the console is not a terminal";
    if (ownership == Ownership::Owned) close(fd);
    return nullptr;
  }
  InstallResizeHandler();
  return std::unique_ptr<Presenter>(new Presenter(fd, ownership, saved));
}

Presenter::Presenter(int fd, Ownership ownership, const termios& saved)
    : fd_(fd), writeFd_(OpenWriter(fd)), ownership_(ownership), saved_(saved) {
  TakeTerminal();
}

Presenter::~Presenter() {
  if (!suspended_) RestoreTerminal(restoreSlot_);
  if (writeFd_ != fd_) close(writeFd_);
  if (ownership_ == Ownership::Owned) close(fd_);
}

void Presenter::TakeTerminal() {
  // Through the non-blocking description: giving the terminal back at the
  // end must not hang on a terminal that has stopped reading.
  restoreSlot_ = RegisterTerminalRestore(writeFd_, saved_, kLeave);
  SetAttr(fd_, RawFrom(saved_));
  unsent_ = kEnter;
  unsentAt_ = 0;
  Drain();
  QuerySize();
  needFull_ = true;
}

void Presenter::QuerySize() {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    columns_ = ws.ws_col;
  } else {
    rows_ = kScreenRows;
    columns_ = kScreenColumns;
  }
}

void Presenter::Present(const TextScreen& screen) {
  if (suspended_ || dead_ || !Drain()) return;
  if (gResized) {
    gResized = 0;
    QuerySize();
    needFull_ = true;
  }
  std::string bytes;
  if (needFull_) {
    bytes = "\x1b[0m\x1b[2J";
    bytes += RenderFull(screen, rows_, columns_);
  } else {
    bytes = RenderDiff(shown_, screen, rows_, columns_);
  }
  if (bellPending_) bytes += '\a';
  bellPending_ = false;
  needFull_ = false;
  shown_ = screen;
  if (bytes.empty()) return;
  unsent_ = std::move(bytes);
  unsentAt_ = 0;
  Drain();
}

// A terminal that stalls (a paused tmux pane) costs the door at most a
// short wait here; what it has not taken by then goes out later.
void Presenter::PresentAll(const TextScreen& screen) {
  const int64_t deadline = MonotonicNowMs() + kWriteStallMs;
  for (;;) {
    Present(screen);
    if (!Behind(screen)) return;
    const int64_t left = deadline - MonotonicNowMs();
    if (left <= 0) return;
    pollfd pfd{writeFd_, POLLOUT, 0};
    if (poll(&pfd, 1, static_cast<int>(left)) < 0 && errno != EINTR) return;
  }
}

bool Presenter::Behind(const TextScreen& screen) const {
  if (suspended_ || dead_) return false;
  return unsentAt_ < unsent_.size() || needFull_ || bellPending_ || gResized != 0 ||
         !(shown_ == screen);
}

void Presenter::Suspend() {
  if (suspended_) return;
  // The shell gets the normal screen; the rest of the old picture is moot.
  unsent_.clear();
  unsentAt_ = 0;
  RestoreTerminal(restoreSlot_);
  restoreSlot_ = -1;
  suspended_ = true;
}

void Presenter::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  TakeTerminal();
}

// Writes what the terminal takes now of the held bytes; true once none are left.
bool Presenter::Drain() {
  while (unsentAt_ < unsent_.size()) {
    ssize_t n = write(writeFd_, unsent_.data() + unsentAt_, unsent_.size() - unsentAt_);
    if (n > 0) {
      unsentAt_ += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) return false;
    dead_ = true;
    break;
  }
  unsent_.clear();
  unsentAt_ = 0;
  return !dead_;
}

}  // namespace lintel::platform
