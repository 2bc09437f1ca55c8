// beckon --check CONFIG [/n]: every start-up check of a real call, run as
// the user who runs it, that touches and counts nothing: no file written
// (LINTEL.ERR and the log included), no line opened, no drop file written
// back. One line per finding with its fix, then a summary.
#pragma once

namespace beckon {

// argv[0] is the program; the rest are the arguments a call would get.
// Returns 0 when a call would work, 1 when it would not.
int CheckSetup(int argc, char** argv);

}  // namespace beckon
