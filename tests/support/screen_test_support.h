// A door of fakes set up for screen tests: an open line to an ANSI colour
// caller, CR LF line ends, the tracked cursor at 1,1, and readers for the
// local screen's cells.
#pragma once

#include <string>

#include "lintel/fakes/fake_door.h"

namespace lintel::testing {

struct ScreenDoor : platform::FakeDoor {
  ScreenDoor() {
    line.open = true;
    state.ansiDetected = -1;
    state.colorEnabled = -1;
    state.crlf = "\r\n";
    state.cursorRow = 1;
    state.cursorColumn = 1;
  }
};

// The characters of a local screen row from column on, count cells long.
inline std::string LocalText(const platform::LocalScreen& local, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    text.push_back(static_cast<char>(local.ReadCell(row, c).ch));
  }
  return text;
}

}  // namespace lintel::testing
