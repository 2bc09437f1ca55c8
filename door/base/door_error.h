// The failure that carries an error number to the error trap, and the
// orderly end of the program, which unwinds to main so that every guard
// (terminal, line) gives back what it holds before the process exits.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/error_number.h"

namespace lintel {

struct DoorError {
  int16_t errNumber = 0;
  int16_t errLine = 0;  // the label of the module's last labelled statement, 0 if none
  std::string detail;   // what failed, for the one-line diagnostic on standard error
};

// Thrown to end the program with an exit code; caught only by main.
struct DoorExit {
  int code = 0;
};

// The program ends with exit code 0: open files are closed and every guard
// gives back what it holds as the stack unwinds to main.
[[noreturn]] inline void EndProgram() { throw DoorExit{0}; }

[[noreturn]] inline void RaiseDoorError(int16_t errNumber, std::string detail = {},
                                        int16_t errLine = 0) {
  throw DoorError{errNumber, errLine, std::move(detail)};
}

}  // namespace lintel

namespace lintel {

// Runs f under a label: an error raised inside that carries no label yet
// gets this one, so the log names the innermost labelled statement.
// Labels: each module numbers the start of its routines and some
// statements inside them in tens (see CODE-MAP.md for the ranges).
template <class F>
decltype(auto) Labelled(int16_t label, F&& f) {
  try {
    return f();
  } catch (DoorError& e) {
    if (e.errLine == 0) e.errLine = label;
    throw;
  }
}

}  // namespace lintel
