// How a drop-file reader turns a file away: it draws nothing and ends
// nothing itself, it throws what the sysop is to see (the screen text, its
// colour, the pause) and the diagnostic line, and start-up shows it and ends
// the program, as a parser reports and its caller decides.
#pragma once

#include <string>

namespace lintel {

struct DropFileRefusal {
  // Printed as it stands after a beep (its lines end in CR LF); empty: the
  // screen shows nothing and there is no beep.
  std::string screenText = {};
  int foreground = -1;  // -1: the colour the screen has
  int background = 0;
  std::string diagnostic = {};  // the line for the sysop's log; empty: none
  // What a terminal shows when the call ends before the door knows whether
  // it is the caller's: no path in it.
  std::string trapMessage = {};
  int delaySeconds = 0;  // a fixed pause, as Delay counts it
  int keyPauseMs = 0;    // a pause that a local key ends early
};

[[noreturn]] inline void Refuse(DropFileRefusal refusal) { throw refusal; }

}  // namespace lintel
