// RunDoor, a door program's whole run in one call from its main: the door
// built on the machine's own services, the sysop's diagnostics routed, the
// door's flow run with the toolkit's errors trapped, and the line and the
// sysop's terminal always given back before the exit code is returned.
#pragma once

#include <functional>
#include <string>

#include "door/base/door_context.h"

namespace lintel {

// What a door tells the toolkit about itself before anything runs.
struct DoorIdentity {
  // The program's own name: it opens every diagnostic line on standard
  // error and tags the door's lines in the system log ("beckon").
  std::string command;
  // programName and programVersion of the door state: what the caller's
  // closing lines and the sysop's status line show ("Beckon!", " v1.00").
  std::string name;
  std::string version;
  // The option that checks the set-up ("--check"): a call that ends before
  // the drop file is read names it, with the arguments given, on the door's
  // terminal. Empty: the door has none.
  std::string checkOption = {};
};

// Builds the door from the real platform (the line the settings name, the
// sysop's console, the clock, the hang-up and crash handlers), runs body
// on it and returns the exit code the door ends with. body starts the door
// with DoorStartup and ends it with DoorShutdown; a body that returns ends
// as DoorShutdown(door, kNoClosingLines) would. A DoorError out of body
// goes to the error trap.
int RunDoor(int argc, char** argv, const DoorIdentity& identity,
            const std::function<void(Door&)>& body);

}  // namespace lintel
