// PressEnterPrompt and DetectAnsi. The probe asks for the cursor position
// and listens up to two seconds for a reply holding "["; it stops early
// once the reply's closing "R" has come, and otherwise waits the whole two
// seconds so that no reply byte is left over to be taken as a key.
// Labels: 600 prompt, 610 probe.
#include "door/prompts.h"

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "door/carrier.h"
#include "door/input.h"
#include "platform/os/signals.h"
#include "screen/clear.h"
#include "screen/display.h"

namespace lintel {
void PressEnterPrompt(Door& door) {
  DoorState& s = door.state;
  Labelled(600, [&] {
    if (s.cursorRow == 23) {
      NewLines(door, 1);
    } else {
      ClearToEndOfLine(door, 23, 1, 0);
    }
    CheckEvents(door);
    const bool ansi = s.ansiDetected == -1;
    const int16_t keptRow = s.cursorRow, keptColumn = s.cursorColumn;
    if (ansi) {
      ShowText(door, " Press <%}ENTER}> to Continue ", 12, 0, /*blink=*/0, /*bell=*/0, /*row=*/23,
               /*column=*/1, /*newLineAfter=*/0, /*centre=*/1, /*caseMode=*/0);
    } else {
      ShowText(door, std::string(27, ' ') + "Press <ENTER> to Continue", 15, 0, /*blink=*/0,
               /*bell=*/0, /*row=*/0, /*column=*/0, /*newLineAfter=*/1, /*centre=*/0,
               /*caseMode=*/0);
    }
    CheckEvents(door);
    s.noNewLineOnce = 1;
    GetInput(door, 1, 0, 10, 0);
    CheckEvents(door);
    if (ansi) {
      ClearToEndOfLine(door, 23, 1, 0);
      s.cursorRow = keptRow;
      s.cursorColumn = keptColumn;
    }
  });
  CheckEvents(door);
}

void DetectAnsi(Door& door) {
  DoorState& s = door.state;
  if (s.localMode == 1) {
    s.ansiDetected = -1;
    return;
  }
  Labelled(610, [&] {
    door.line.FlushInput();
    door.line.Send(" ");
    door.line.Send("\x1b[6n");
    CheckEvents(door);
    door.local.Present();
    const int64_t deadline = MonotonicMs(door) + DelayLengthMs(2);
    const int fds[1] = {door.line.WaitFd()};
    bool bracket = false, replied = false;
    while (!replied) {
      // A caller who never stops sending still gets the two seconds only.
      while (!replied && door.line.InputWaiting() != 0 && MonotonicMs(door) < deadline &&
             !platform::HangupSignalled()) {
        const uint8_t b = door.line.ReadByte();
        if (b == '[') bracket = true;
        replied = bracket && b == 'R';
      }
      CheckEvents(door);
      const int64_t left = deadline - MonotonicMs(door);
      if (replied || left <= 0 || platform::HangupSignalled()) break;
      WaitFor(door, fds, static_cast<int>(left));
    }
    if (bracket) {
      s.ansiDetected = -1;
      door.line.FlushInput();
    }
  });
  CheckEvents(door);
}

}  // namespace lintel
