// Running a program on the sysop's terminal and waiting for it.
#pragma once

#include <string>

namespace lintel::platform {

enum class RunOutcome {
  Ended,       // the program ran and ended
  NotStarted,  // it could not be executed
  HungUp,      // a hang-up signal came first: the program was ended
};

// Runs program (a path or a name on PATH) without arguments on the sysop's
// terminal and waits for it: inFd becomes its descriptor 0, outFd its 1
// and 2, and it inherits no other descriptor of the door (the caller's
// line least of all). A terminal that is not the door's own controlling
// terminal becomes the program's, in a session of its own, so that
// /dev/tty, job control and the interrupt keys are the sysop's; on the
// door's own terminal the door ignores the interrupt keys meanwhile. A
// hang-up signal ends the program and its session within a second.
RunOutcome RunInteractive(const std::string& program, int inFd, int outFd);

}  // namespace lintel::platform
