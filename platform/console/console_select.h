// Where the sysop's local screen and keyboard are: the terminal on
// descriptors 0 and 1, a terminal device of its own, or nowhere (headless).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/os/clock.h"
#include "platform/keys/keyboard.h"
#include "platform/console/presenter.h"

namespace lintel::platform {

struct ConsoleChoice {
  std::unique_ptr<Presenter> presenter;  // nullptr: the screen lives in memory only
  std::unique_ptr<Keyboard> keyboard;    // never nullptr; headless has no keys
  std::string error;                     // why the setting could not be used (then headless)
};

// setting: the LINTEL_CONSOLE text ("" when unset): "tty", "none" or a
// device path. lineOnStdio: the caller's line is on descriptors 0 and 1.
// clock: the keyboard's "now" for the lone-Escape deadline.
ConsoleChoice SelectConsole(std::string_view setting, bool lineOnStdio, Clock& clock);
// The same on the machine's clock.
ConsoleChoice SelectConsole(std::string_view setting, bool lineOnStdio);

}  // namespace lintel::platform
