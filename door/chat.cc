// SysopChat, nested inside the GetInput pass that was running when F10
// came; it nests further GetInput calls of its own.
// Labels: 300 chat start, 310 chat loop, 320 chat end.
#include "door/chat.h"

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "door/base/time_figures.h"
#include "door/carrier.h"
#include "door/input.h"
#include "screen/clear.h"
#include "screen/display.h"
#include "screen/status_line.h"

namespace lintel {

void SysopChat(Door& door) {
  DoorState& s = door.state;
  const int16_t keptDisplay = s.localDisplay;
  int16_t chatStart = 0;
  Labelled(300, [&] {
    s.lastActivitySecond = SecondsOfDay(door);
    s.localDisplay = -1;
    ClearScreen(door, 0);
    CheckEvents(door);
    ShowText(door, "Sysop CHAT active at " + HoursMinutesText(door), 15, 0, /*blink=*/0, /*bell=*/0,
             /*row=*/0, /*column=*/0, /*newLineAfter=*/1, /*centre=*/0, /*caseMode=*/0);
    CheckEvents(door);
    chatStart = MinuteOfDay(door);
    s.chatActive = 1;
    s.cursorRow = 3;
    s.cursorColumn = 1;
    door.local.SetCursor(s.cursorRow, s.cursorColumn);
  });
  Labelled(310, [&] {
    while (s.inputResult != "\x1b") {
      GetInput(door, 0, 0, 10, 0);
      door.local.SetCursor(s.cursorRow, s.cursorColumn);
      CheckEvents(door);
    }
  });
  Labelled(320, [&] {
    s.inputResult.clear();
    s.lastActivitySecond = SecondsOfDay(door);
    CheckTime(door, s.lastActivitySecond);
    NewLines(door, 2);
    CheckEvents(door);
    ShowText(door, "Sysop CHAT ended at " + HoursMinutesText(door), 15, 0, /*blink=*/0, /*bell=*/0,
             /*row=*/0, /*column=*/0, /*newLineAfter=*/1, /*centre=*/0, /*caseMode=*/0);
    CheckEvents(door);
    // A chat that spans midnight still gives back the minutes it lasted.
    int16_t minutes = static_cast<int16_t>(MinuteOfDay(door) - chatStart);
    if (minutes < 0) minutes = static_cast<int16_t>(minutes + kMinutesPerDay);
    s.minutesAdjust = static_cast<int16_t>(s.minutesAdjust - minutes);
    StatusUpdate(door, kStatusTimesOnly);
    s.chatActive = 0;
    s.localDisplay = keptDisplay;
    if (keptDisplay == 0) {
      door.local.SetColour(7, 0);
      door.local.SetWindow(1, 25);
      door.local.Clear();
    }
  });
  CheckEvents(door);
}

}  // namespace lintel
