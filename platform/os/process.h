// Running a program on the sysop's terminal and waiting for it.
#pragma once

#include <string>

namespace lintel::platform {

// Runs program (a path or a name on PATH) without arguments and waits for
// it; the door ignores the terminal's interrupt keys meanwhile, which belong
// to the program. False when it could not be started.
bool RunInteractive(const std::string& program);

}  // namespace lintel::platform
