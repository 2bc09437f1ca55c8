// CheckSetup. The door's diagnostic lines are taken in rather than routed,
// so nothing reaches standard error, a log file or the system log.
#include "app/check/check.h"

#include "app/check/check_parts.h"
#include "app/main_flow.h"

namespace beckon {

int CheckSetup(int argc, char** argv) {
  lintel::platform::SetProgramName(kIdentity.command);
  std::vector<std::string> captured;
  lintel::platform::Diagnostics().CaptureInto(&captured);
  lintel::platform::SystemDos dos(argc, argv);
  Findings findings;
  CheckSettings(dos, findings);
  InertDoor inert(dos);
  const StartupFacts facts = CheckStartup(inert, captured, findings);
  if (facts.started) {
    CheckDoorFiles(inert.state, findings);
    for (const std::string& line : captured) findings.FromDiagnostic(line);
    captured.clear();
  }
  CheckAccess(facts, inert.state, findings);
  CheckSysopTerminal(dos, inert, findings);
  lintel::platform::Diagnostics().CaptureInto(nullptr);
  return findings.Print();
}

}  // namespace beckon
