// The console decision and the opening of the device it names.
#include "platform/console/console_select.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/keys/terminal_keyboard.h"

namespace lintel::platform {

namespace {

// Decides where the sysop's screen and keyboard are and opens them. An empty setting or "tty"
// tries descriptors 0 and 1, "none" goes headless, and other text is opened as a device path. Both
// terminal routes compare their descriptors with the caller's line before a presenter is opened. A
// route that fails returns a headless choice, which still has a keyboard object, so the result can
// be used without a check for failure.
ConsoleChoice Headless(std::string error = {}) {
  return ConsoleChoice{nullptr, std::make_unique<HeadlessKeyboard>(), std::move(error)};
}

// The flag tells this case apart from having no terminal, even when the error text is empty.
ConsoleChoice OnCallersLine(std::string error) {
  ConsoleChoice choice = Headless(std::move(error));
  choice.callerLine = true;
  return choice;
}

ConsoleChoice OnStdio(bool explicitSetting, const std::vector<FileIdentity>& callerLine,
                      Clock* clock) {
  // The caller would see the sysop's screen and the sysop's keys would be the caller's.
  if (FdIsAmong(0, callerLine) || FdIsAmong(1, callerLine)) {
    return OnCallersLine(explicitSetting ? "LINTEL_CONSOLE=tty: descriptors 0 and 1 carry the "
                                           "caller's line"
                                         : "");
  }
  // Both must be terminals, since keys are read from 0 and the screen is drawn on 1. An unset
  // setting gives no error here: running without a terminal is then an ordinary case.
  if (!isatty(0) || !isatty(1)) {
    return Headless(explicitSetting ? "LINTEL_CONSOLE=tty: descriptors 0 and 1 are not a terminal"
                                    : "");
  }
  std::string error;
  auto presenter = Presenter::Open(1, Presenter::Ownership::Borrowed, error);
  if (!presenter) return Headless("LINTEL_CONSOLE=tty: " + error);
  auto keyboard =
      std::make_unique<TerminalKeyboard>(0, TerminalKeyboard::Ownership::Borrowed, clock);
  return ConsoleChoice{std::move(presenter), std::move(keyboard), {}};
}

ConsoleChoice OnDevice(const std::string& path, const std::vector<FileIdentity>& callerLine,
                       Clock* clock) {
  int fd;
  // O_NOCTTY keeps the device from becoming the door's controlling terminal, and O_CLOEXEC keeps
  // it out of programs the door executes. An open interrupted by a signal is tried again.
  do fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return Headless("LINTEL_CONSOLE=" + path + ": " + std::strerror(errno));
  if (!isatty(fd)) {
    close(fd);
    return Headless("LINTEL_CONSOLE=" + path + ": not a terminal");
  }
  if (FdIsAmong(fd, callerLine)) {
    close(fd);
    return OnCallersLine("LINTEL_CONSOLE=" + path + " is the caller's own line");
  }
  // Opened without waiting (a serial port without carrier); the presenter
  // bounds its own writes.
  int flags = fcntl(fd, F_GETFL);
  // The blocking mode belongs to the open file, not to one descriptor, so the duplicate made below
  // shares it.
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // The keyboard keeps its own descriptor, so the two close independently.
  int keyFd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (keyFd < 0) {
    // Taken before close, which may change errno.
    std::string reason = std::strerror(errno);
    close(fd);
    return Headless("LINTEL_CONSOLE=" + path + ": " + reason);
  }
  std::string error;
  auto presenter = Presenter::Open(fd, Presenter::Ownership::Owned, error);
  if (!presenter) {
    // No keyboard owns this descriptor yet, so it has to be closed by hand.
    close(keyFd);
    return Headless("LINTEL_CONSOLE=" + path + ": " + error);
  }
  auto keyboard =
      std::make_unique<TerminalKeyboard>(keyFd, TerminalKeyboard::Ownership::Owned, clock);
  return ConsoleChoice{std::move(presenter), std::move(keyboard), {}};
}

// An empty setting takes the same route as "tty" but stays quiet when 0 and 1 are unsuitable.
ConsoleChoice Select(std::string_view setting, const std::vector<FileIdentity>& callerLine,
                     Clock* clock) {
  if (setting.empty()) return OnStdio(false, callerLine, clock);
  if (setting == "none") return Headless();
  if (setting == "tty") return OnStdio(true, callerLine, clock);
  return OnDevice(std::string(setting), callerLine, clock);
}

}  // namespace

ConsoleChoice SelectConsole(std::string_view setting, const std::vector<FileIdentity>& callerLine,
                            Clock& clock) {
  return Select(setting, callerLine, &clock);
}

ConsoleChoice SelectConsole(std::string_view setting, const std::vector<FileIdentity>& callerLine) {
  return Select(setting, callerLine, nullptr);
}

}  // namespace lintel::platform
