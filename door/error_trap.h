// The error trap: a run-time error of the toolkit is shown on the sysop's
// local screen, appended to LINTEL.ERR in the current directory and ends
// the program with exit code 0. Nothing goes to the caller and the drop
// file is not written back.
//
// errLine labels: each module numbers the start of its routines, and some
// statements inside them, in tens, by wrapping them in Labelled(label, ...)
// (door/base/door_error.h); an error takes the innermost label around it.
// The ranges per module:
//   door core          10 - 990  (start-up 10-50, input 110-160, sysop
//                                 keys 200, chat 300-320, shell 400,
//                                 shutdown 500-520, prompts 600-610)
//   display           1000s   (ShowText 1000, NewLines 1050)
//   box drawing       1100s   (DrawBox 1100)
//   clear to end of line and clear screen
//                     1200s   (ClearScreen 1200, ClearToEndOfLine 1250)
//   status line       1300s   (StatusUpdate 1300, HelpLine 1350)
//   drop-file readers 2000s
//   drop-file writers 3000s
//   application          0   (no label)
// 0 is written where no label applies.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/base/door_context.h"
#include "door/base/door_error.h"

namespace lintel {

// Shows the message, appends the log line, releases the serial port, shows
// the local screen and ends the program with exit code 0. detail
// goes only into the one-line diagnostic on standard error.
[[noreturn]] void ReportError(Door& door, int16_t errNumber, int16_t errLine,
                              std::string_view detail = {});

// The door core's trap: clears the local screen first, then ReportError.
[[noreturn]] void DoorCoreTrap(Door& door, const DoorError& error);

// The trap of the other toolkit modules: straight to ReportError.
[[noreturn]] void ModuleTrap(Door& door, const DoorError& error);

// The trap of the module the error came from, told by its label: the door
// core's below 1000, the other modules' from 1000 on.
[[noreturn]] void ErrorTrap(Door& door, const DoorError& error);

}  // namespace lintel
