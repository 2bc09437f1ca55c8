// ClearScreen and ClearToEndOfLine on both screens.
#include "screen/clear.h"

#include <string>

#include "door/base/door_error.h"
#include "platform/console/text_screen.h"
#include "screen/display.h"
#include "screen/status_line.h"

namespace lintel {
namespace {

int16_t FoldBackground(int16_t background) {
  if (background > 31) return 0;
  if (background >= 8) return static_cast<int16_t>(background % 8);
  return background;
}

}  // namespace

void ClearScreen(Door& door, int16_t background) {
  Labelled(1200, [&] {
    DoorState& s = door.state;
    s.cursorRow = 1;
    s.cursorColumn = 1;
    const std::string sequence =
        AnsiColourParts(door, 15, FoldBackground(background)).Joined() + "\x1b[2J";

    if (s.localMode == 0) door.line.Send(s.ansiDetected == -1 ? sequence : std::string("\f"));
    if (s.localDisplay != -1) return;

    door.local.SetCursor(1, 1);
    door.local.Write(sequence + "\r\n");
    door.local.SetWindow(1, 25);
    BlankStatusRows(door);
    door.local.SetColour(7, 0);
    door.local.SetWindow(1, 23);
    door.local.SetCursor(1, 1);
    StatusUpdate(door, kStatusBothLines);
  });
}

void ClearToEndOfLine(Door& door, int16_t row, int16_t column, int16_t background) {
  Labelled(1250, [&] {
    if (row < 1 || row > 23 || column < 1 || column > 79) return;
    DoorState& s = door.state;
    s.cursorRow = row;
    s.cursorColumn = column;
    const std::string sequence = AnsiColourParts(door, 15, background).Joined() + "\x1b[0K";

    // No line end after the erase: on row 23 it would scroll the sysop's
    // text window and leave it out of step with the caller's screen.
    if (s.localDisplay == -1) {
      door.local.SetCursor(row, column);
      door.local.Write(sequence);
    }
    // A caller without ANSI would see the sequence as characters.
    if (s.localMode == 0 && s.ansiDetected == -1) {
      ShowText(door, std::string(), 0, 0, /*blink=*/0, /*bell=*/0, s.cursorRow, s.cursorColumn,
               /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
      door.line.Send(sequence);
    }
  });
}

}  // namespace lintel
