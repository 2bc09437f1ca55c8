// Running a program on the sysop's terminal and waiting for it.
#pragma once

#include <string>

namespace lintel::platform {

// Runs program (a path or a name on PATH) without arguments on the sysop's
// terminal and waits for it: inFd becomes its descriptor 0, outFd its 1
// and 2, and it inherits no other descriptor of the door (the caller's
// line least of all). The door ignores the terminal's interrupt keys
// meanwhile, which belong to the program. False when it could not be started.
bool RunInteractive(const std::string& program, int inFd, int outFd);

}  // namespace lintel::platform
