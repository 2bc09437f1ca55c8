// A door that only echoes: start-up from DOOR.CFG in the current directory
// on the real platform services, then GetInput in a loop, so the measures
// time the toolkit's echo path (GetInput -> ShowText -> SerialSend) on
// whatever line the settings name. "colour" as the second argument echoes
// in ANSI colour. The sysop's screen is where LINTEL_CONSOLE says (headless
// when unset), so the echo can be timed with the mirror attached and in chat
// (F10 from that terminal). Ends when the caller types QUIT or hangs up.
#include <cstring>
#include <memory>
#include <string>

#include "door/base/door_error.h"
#include "door/input.h"
#include "door/startup.h"
#include "platform/console/console_select.h"
#include "platform/console/local_screen.h"
#include "platform/line/serial_line.h"
#include "platform/os/clock.h"
#include "platform/os/dos.h"
#include "platform/os/signals.h"

int main(int argc, char** argv) {
  using namespace lintel;
  const bool colour = argc > 2 && std::strcmp(argv[2], "colour") == 0;
  platform::InstallHangupHandlers();

  DoorState state;
  // Only the configuration file name is the door's command tail.
  platform::SystemDos dos(argc > 1 ? 2 : argc, argv);
  platform::SystemClock clock;
  platform::SystemSerialPort line(dos);
  platform::LocalScreen local;
  // The sysop's screen where the bench asks for one, never on the caller's line.
  const std::string consoleSetting = dos.GetEnv("LINTEL_CONSOLE");
  platform::ConsoleChoice console = platform::SelectConsole(
      consoleSetting.empty() ? "none" : consoleSetting, line.LineFiles(1, {}), clock);
  if (console.presenter) local.AttachPresenter(std::move(console.presenter));
  platform::CarrierLossEvent carrier;
  Door door(state, clock, line, *console.keyboard, local, dos, carrier);
  line.SetCarrierEvent(&carrier);
  door.skipPauses = true;

  int code = 0;
  try {
    try {
      DoorStartup(door);
      if (door.configFile.IsOpen()) door.configFile.Close();
      state.ansiDetected = colour ? -1 : 0;
      state.colorEnabled = colour ? -1 : 0;
      for (;;) {
        GetInput(door, 0, 0, 14, 1);
        if (state.inputResult == "QUIT") break;
      }
    } catch (const DoorError& error) {
      code = error.errNumber;
    }
  } catch (const DoorExit& exit) {
    code = exit.code;
  }
  line.Close();
  return code;
}
