// SysopShell. The shell is COMSPEC, else SHELL, else /bin/sh. Without a
// terminal for the sysop there is nowhere to run it: that is error 68
// (device unavailable); a program that cannot be started is 53.
// Labels: 400 shell.
#include "door/shell.h"

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "door/carrier.h"
#include "platform/os/process.h"
#include "screen/clear.h"
#include "screen/display.h"

namespace lintel {
namespace {

std::string ShellProgram(Door& door) {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    std::string value = door.dos.GetEnv(name);
    if (!value.empty()) return value;
  }
  return "/bin/sh";
}

}  // namespace

void SysopShell(Door& door) {
  DoorState& s = door.state;
  Labelled(400, [&] {
    NewLines(door, 1);
    CheckEvents(door);
    ShowText(door, "Sysop has exited to DOS ...", 12, 0, /*blink=*/0, /*bell=*/0, /*row=*/0,
             /*column=*/0, /*newLineAfter=*/1, /*centre=*/0, /*caseMode=*/0);
    CheckEvents(door);
    NewLines(door, 1);
    CheckEvents(door);
    door.local.SetWindow(1, 25);
    door.local.Clear();
    door.local.Present();
    if (!door.local.HasTerminal()) {
      RaiseDoorError(kDeviceUnavailable,
                     "F5: no terminal for the sysop's shell: name one with LINTEL_CONSOLE");
    }
    const std::string program = ShellProgram(door);
    // The shell is the sysop's: the terminal the screen is drawn on, keys included.
    const int terminal = door.local.TerminalFd();
    const int keys = door.keyboard.WaitFd();
    door.local.SuspendTerminal();
    const platform::RunOutcome outcome =
        platform::RunInteractive(program, keys >= 0 ? keys : terminal, terminal);
    door.local.ResumeTerminal();
    // A hang-up during the shell ended the shell: the call ends here.
    if (outcome == platform::RunOutcome::HungUp) CheckEvents(door);
    if (outcome == platform::RunOutcome::NotStarted) {
      RaiseDoorError(kFileNotFound, "F5: cannot start the shell " + program +
                                        " (COMSPEC, else SHELL, else /bin/sh): name a program "
                                        "that can be run");
    }
    door.local.Clear();
    s.lastActivitySecond = SecondsOfDay(door);
    ClearScreen(door, 0);
    CheckEvents(door);
    NewLines(door, 2);
    CheckEvents(door);
    ShowText(door, "I'm back. Thanks for waiting!", 11, 0, /*blink=*/0, /*bell=*/0, /*row=*/0,
             /*column=*/0, /*newLineAfter=*/1, /*centre=*/1, /*caseMode=*/0);
    CheckEvents(door);
    NewLines(door, 1);
    CheckEvents(door);
    ShowText(door, "Press ENTER to continue", 11, 0, /*blink=*/0, /*bell=*/0, /*row=*/0,
             /*column=*/0, /*newLineAfter=*/1, /*centre=*/1, /*caseMode=*/0);
  });
  CheckEvents(door);
}

}  // namespace lintel
