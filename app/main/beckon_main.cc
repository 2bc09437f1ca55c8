// The beckon program: builds the door from the machine's services, runs the
// main flow, and turns the ways it can end into an exit code with the line
// and the sysop's terminal always given back.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/main_flow.h"
#include "app/usage.h"
#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/error_trap.h"
#include "platform/console/local_screen.h"
#include "platform/console/sysop_console.h"
#include "platform/line/serial_line.h"
#include "platform/os/clock.h"
#include "platform/os/diagnostic.h"
#include "platform/os/dos.h"
#include "platform/os/settings_check.h"
#include "platform/os/signals.h"
#include "platform/os/terminal_restore.h"

using namespace lintel;

int main(int argc, char** argv) {
  platform::SetProgramName("beckon");
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(beckon::UsageText(), stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(beckon::VersionText(), stdout);
    return 0;
  }

  platform::InstallHangupHandlers();
  platform::InstallFatalSignalHandlers();

  DoorState state;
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
      // Before the drop file names the port, the caller is where COM1's
      // setting puts a remote call: BBS software writes COM1 for every call.
      platform::Diagnostics().Configure(dos.GetEnv("LINTEL_LOG"), /*systemLog=*/true);
      const std::vector<platform::FileIdentity> comOne = line.LineFiles(1, {});
      platform::Diagnostics().SetCallerLine(comOne, false);
      for (const std::string& warning : platform::SettingWarnings(dos)) platform::Warning(warning);
      console.LineKnown(comOne, false);
      door.lineDecided = [&](Door& d) {
        std::vector<platform::FileIdentity> files;
        if (d.state.localMode == 0) files = line.LineFiles(d.state.comPort, d.lineDefaults);
        platform::Diagnostics().SetNode(d.state.nodeNumber);
        platform::Diagnostics().SetCallerLine(files, true);
        console.LineKnown(files, true);
      };
      beckon::RunBeckon(door);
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
