// RunBeckon. The application installs no error trap of its own: a failure
// of its files reaches the toolkit's trap in RunDoor like any other.
#include "app/main_flow.h"

#include "app/plea_screen.h"
#include "app/run_counter.h"
#include "door/base/clock_delay.h"
#include "door/carrier.h"
#include "door/prompts.h"
#include "door/shutdown.h"
#include "door/startup.h"
#include "screen/clear.h"
#include "screen/display.h"

namespace beckon {

void RunBeckon(lintel::Door& door) {
  lintel::DoorState& s = door.state;
  s.keyboardTimeout = 240;
  lintel::DoorStartup(door);
  if (door.configFile.IsOpen()) door.configFile.Close();
  lintel::CheckEvents(door);

  lintel::DetectAnsi(door);
  lintel::CheckEvents(door);
  if (s.ansiDetected == 0) {
    // A caller without ANSI never sees anything of the door.
    lintel::ClearScreen(door, 0);
    lintel::CheckEvents(door);
    lintel::DoorShutdown(door, lintel::kNoClosingLines);
  }
  s.colorEnabled = -1;
  lintel::ClearToEndOfLine(door, 1, 1, 1);
  lintel::CheckEvents(door);
  lintel::ShowText(door, "Loading " + s.programName + s.programVersion + " please wait.....", 15, 1,
                   /*blink=*/1, /*bell=*/0, /*row=*/1, /*column=*/1, /*newLineAfter=*/0,
                   /*centre=*/0, /*caseMode=*/0);
  lintel::CheckEvents(door);
  lintel::Delay(door, 2);
  lintel::CheckEvents(door);

  PlayCountTable table;
  const CountVerdict verdict = CountRun(door, table);
  lintel::CheckEvents(door);
  if (verdict == CountVerdict::PleaDue) ShowPleaScreen(door, table);
  lintel::DoorShutdown(door, lintel::kNoClosingLines);
}

}  // namespace beckon
