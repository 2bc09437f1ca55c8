// RunDoor. Before the drop file names the port, the caller is taken to be
// where COM1's setting puts a remote call, as BBS software writes COM1 for
// every call; start-up tells the router and the console the call's own
// line as soon as it knows it.
#include "door/run_door.h"

#include <new>
#include <vector>

#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/error_trap.h"
#include "door/shutdown.h"
#include "platform/console/local_screen.h"
#include "platform/console/sysop_console.h"
#include "platform/line/serial_line.h"
#include "platform/os/clock.h"
#include "platform/os/diagnostic.h"
#include "platform/os/dos.h"
#include "platform/os/settings_check.h"
#include "platform/os/signals.h"
#include "platform/os/terminal_restore.h"

namespace lintel {
namespace {

void RouteDiagnostics(Door& door, platform::SystemSerialPort& line,
                      platform::SysopConsole& console) {
  platform::Diagnostics().Configure(door.dos.GetEnv("LINTEL_LOG"), /*systemLog=*/true);
  const std::vector<platform::FileIdentity> comOne = line.LineFiles(1, {});
  platform::Diagnostics().SetCallerLine(comOne, false);
  for (const std::string& warning : platform::SettingWarnings(door.dos)) platform::Warning(warning);
  console.LineKnown(comOne, false);
  door.lineDecided = [&line, &console](Door& d) {
    std::vector<platform::FileIdentity> files;
    if (d.state.localMode == 0) files = line.LineFiles(d.state.comPort, d.lineDefaults);
    platform::Diagnostics().SetNode(d.state.nodeNumber);
    platform::Diagnostics().SetCallerLine(files, true);
    console.LineKnown(files, true);
  };
}

}  // namespace

int RunDoor(int argc, char** argv, const DoorIdentity& identity,
            const std::function<void(Door&)>& body) {
  platform::SetProgramName(identity.command);
  platform::InstallHangupHandlers();
  platform::InstallFatalSignalHandlers();

  DoorState state;
  state.programName = identity.name;
  state.programVersion = identity.version;
  platform::SystemDos dos(argc, argv);
  platform::SystemClock clock;
  platform::SystemSerialPort line(dos);
  platform::LocalScreen local;
  platform::SysopConsole console(dos.GetEnv("LINTEL_CONSOLE"), local, clock);
  platform::CarrierLossEvent carrier;
  Door door(state, clock, line, console.Keys(), local, dos, carrier);
  line.SetCarrierEvent(&carrier);
  door.skipPauses = !dos.GetEnv("LINTEL_TEST_NO_PAUSES").empty();
  door.testKeyboardTimeout = ToInt16(ParseNumber(dos.GetEnv("LINTEL_TEST_KEYBOARD_TIMEOUT")));

  int code = 0;
  try {
    try {
      RouteDiagnostics(door, line, console);
      body(door);
      DoorShutdown(door, kNoClosingLines);
    } catch (const DoorError& error) {
      ErrorTrap(door, error);
    } catch (const std::bad_alloc&) {
      DoorCoreTrap(door, DoorError{kOutOfMemory, 0, "out of memory"});
    }
  } catch (const DoorExit& exit) {
    code = exit.code;
  }
  line.Close();
  local.Present();
  console.GiveBack();
  return code;
}

}  // namespace lintel
