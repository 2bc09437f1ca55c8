// The sysop's terminal as a set-up check sees it, without taking it: whether
// it opens, whether it is a terminal, and its size in rows and columns.
#pragma once

#include <string>

namespace lintel::platform {

struct TerminalProbe {
  bool terminal = false;
  std::string error;  // why it could not be looked at
  int rows = 0, columns = 0;
};

// path "": the terminal on descriptors 0 and 1; else a terminal device.
TerminalProbe ProbeTerminal(const std::string& path);

}  // namespace lintel::platform
