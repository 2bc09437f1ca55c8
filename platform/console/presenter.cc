// The presenter: termios and the alternate screen, SIGWINCH, and writes of
// RenderDiff output that never leave the mirror out of step.
#include "platform/console/presenter.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/render_diff.h"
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
    : fd_(fd), ownership_(ownership), saved_(saved) {
  TakeTerminal();
}

Presenter::~Presenter() {
  if (!suspended_) RestoreTerminal(restoreSlot_);
  if (ownership_ == Ownership::Owned) close(fd_);
}

void Presenter::TakeTerminal() {
  restoreSlot_ = RegisterTerminalRestore(fd_, saved_, kLeave);
  SetAttr(fd_, RawFrom(saved_));
  WriteAll(kEnter);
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
  if (suspended_ || dead_) return;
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
  if (bytes.empty()) return;
  needFull_ = !WriteAll(bytes);
  shown_ = screen;
}

void Presenter::Suspend() {
  if (suspended_) return;
  RestoreTerminal(restoreSlot_);
  restoreSlot_ = -1;
  suspended_ = true;
}

void Presenter::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  TakeTerminal();
}

// A terminal that stalls (a paused tmux pane) costs the door at most a short
// wait; what did not get out is made good by a full redraw next time.
bool Presenter::WriteAll(const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd_, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{fd_, POLLOUT, 0};
      if (poll(&pfd, 1, kWriteStallMs) > 0) continue;
      return false;
    }
    dead_ = true;
    return false;
  }
  return true;
}

}  // namespace lintel::platform
