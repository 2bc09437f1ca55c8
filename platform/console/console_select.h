// Where the sysop's local screen and keyboard are: the terminal on
// descriptors 0 and 1, a terminal device of its own, or nowhere (headless).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/presenter.h"
#include "platform/keys/keyboard.h"
#include "platform/os/clock.h"
#include "platform/os/file_identity.h"

namespace lintel::platform {

struct ConsoleChoice {
  std::unique_ptr<Presenter> presenter;  // nullptr: the screen lives in memory only
  std::unique_ptr<Keyboard> keyboard;    // never nullptr; headless has no keys
  std::string error;                     // why the setting could not be used (then headless)
  bool callerLine = false;               // headless because the terminal is the caller's line
};

// setting: the LINTEL_CONSOLE text ("" when unset): "tty", "none" or a
// device path. callerLine: the files of the caller's line, which the
// sysop's screen must never be drawn on. clock: the keyboard's "now" for
// the lone-Escape deadline.
ConsoleChoice SelectConsole(std::string_view setting, const std::vector<FileIdentity>& callerLine,
                            Clock& clock);
// The same on the machine's clock.
ConsoleChoice SelectConsole(std::string_view setting, const std::vector<FileIdentity>& callerLine);

}  // namespace lintel::platform
