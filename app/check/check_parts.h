// The parts of beckon --check, each adding its findings: the settings, the
// start-up of a call (configuration and drop file), the door's own files,
// who may use each file, and the sysop's terminal.
#pragma once

#include <string>
#include <vector>

#include "app/check/findings.h"
#include "app/check/inert_door.h"

namespace beckon {

// A door error as a finding: what is wrong and its fix, then the number
// LINTEL.ERR would get ("... (error 53, File not found)").
inline std::string ErrorLine(const lintel::DoorError& e) {
  const std::string number =
      "error " + std::to_string(e.errNumber) + ", " + std::string(lintel::ErrorText(e.errNumber));
  return e.detail.empty() ? number : e.detail + " (" + number + ")";
}

// What start-up found, for the parts after it.
struct StartupFacts {
  bool started = false;    // start-up ran to its end
  std::string configName;  // as typed
};

// LINTEL_ names that are no settings, values the door does not take, and
// every line setting that is set, looked at before anything is opened.
void CheckSettings(lintel::platform::Dos& dos, Findings& findings);

// Start-up on the inert door: the configuration as written and resolved,
// the drop file, the caller and the line the call would use. captured
// holds the door's diagnostic lines, taken over as findings.
StartupFacts CheckStartup(InertDoor& inert, std::vector<std::string>& captured, Findings& findings);

// BECK!.SYS, BECK!.SPE and BECK!.USR read as the run counter reads them.
void CheckDoorFiles(const lintel::DoorState& state, Findings& findings);

// Whether this user may read and write each file and its directory.
void CheckAccess(const StartupFacts& facts, const lintel::DoorState& state, Findings& findings);

// The sysop's terminal: where it would be, that it opens, and its size.
void CheckSysopTerminal(lintel::platform::Dos& dos, const InertDoor& inert, Findings& findings);

}  // namespace beckon
