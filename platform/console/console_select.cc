// The console decision and the opening of the device it names.
#include "platform/console/console_select.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/keys/terminal_keyboard.h"

namespace lintel::platform {

namespace {

ConsoleChoice Headless(std::string error = {}) {
  return ConsoleChoice{nullptr, std::make_unique<HeadlessKeyboard>(), std::move(error)};
}

ConsoleChoice OnStdio(bool lineOnStdio, Clock* clock) {
  // The caller would see the sysop's screen and the sysop's keys would be the caller's.
  if (lineOnStdio) return Headless("LINTEL_CONSOLE=tty: descriptors 0 and 1 carry the caller's line");
  if (!isatty(0) || !isatty(1))
    return Headless("LINTEL_CONSOLE=tty: descriptors 0 and 1 are not a terminal");
  std::string error;
  auto presenter = Presenter::Open(1, Presenter::Ownership::Borrowed, error);
  if (!presenter) return Headless("LINTEL_CONSOLE=tty: " + error);
  auto keyboard = std::make_unique<TerminalKeyboard>(0, TerminalKeyboard::Ownership::Borrowed, clock);
  return ConsoleChoice{std::move(presenter), std::move(keyboard), {}};
}

ConsoleChoice OnDevice(const std::string& path, Clock* clock) {
  int fd;
  do fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return Headless("LINTEL_CONSOLE=" + path + ": " + std::strerror(errno));
  if (!isatty(fd)) {
    close(fd);
    return Headless("LINTEL_CONSOLE=" + path + ": not a terminal");
  }
  // The keyboard keeps its own descriptor, so the two close independently.
  int keyFd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (keyFd < 0) {
    std::string reason = std::strerror(errno);
    close(fd);
    return Headless("LINTEL_CONSOLE=" + path + ": " + reason);
  }
  std::string error;
  auto presenter = Presenter::Open(fd, Presenter::Ownership::Owned, error);
  if (!presenter) {
    close(keyFd);
    return Headless("LINTEL_CONSOLE=" + path + ": " + error);
  }
  auto keyboard = std::make_unique<TerminalKeyboard>(keyFd, TerminalKeyboard::Ownership::Owned, clock);
  return ConsoleChoice{std::move(presenter), std::move(keyboard), {}};
}

ConsoleChoice Select(std::string_view setting, bool lineOnStdio, Clock* clock) {
  if (setting.empty()) {
    if (isatty(0) && isatty(1) && !lineOnStdio) return OnStdio(false, clock);
    return Headless();
  }
  if (setting == "none") return Headless();
  if (setting == "tty") return OnStdio(lineOnStdio, clock);
  return OnDevice(std::string(setting), clock);
}

}  // namespace

ConsoleChoice SelectConsole(std::string_view setting, bool lineOnStdio, Clock& clock) {
  return Select(setting, lineOnStdio, &clock);
}

ConsoleChoice SelectConsole(std::string_view setting, bool lineOnStdio) {
  return Select(setting, lineOnStdio, nullptr);
}

}  // namespace lintel::platform
