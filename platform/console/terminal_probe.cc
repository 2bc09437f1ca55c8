// ProbeTerminal: isatty and TIOCGWINSZ, on descriptor 1 or on the device
// opened for a moment without becoming its controlling terminal.
#include "platform/console/terminal_probe.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lintel::platform {
namespace {

TerminalProbe Look(int fd) {
  TerminalProbe t;
  t.terminal = isatty(fd) == 1;
  winsize ws{};
  if (t.terminal && ioctl(fd, TIOCGWINSZ, &ws) == 0) {
    t.rows = ws.ws_row;
    t.columns = ws.ws_col;
  }
  return t;
}

}  // namespace

TerminalProbe ProbeTerminal(const std::string& path) {
  if (path.empty()) {
    TerminalProbe t = Look(1);
    if (t.terminal && isatty(0) != 1) t.terminal = false;
    return t;
  }
  int fd;
  do fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return {.terminal = false, .error = std::strerror(errno), .rows = 0, .columns = 0};
  TerminalProbe t = Look(fd);
  close(fd);
  return t;
}

}  // namespace lintel::platform
