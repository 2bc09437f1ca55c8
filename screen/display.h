// The renderer through which all door text reaches the caller and the local
// screen: inline colour codes become ANSI colour sequences, every piece is
// placed at the cursor position the door tracks itself, and line ends keep
// that tracked row in step on both screens.
#pragma once

#include <cstdint>
#include <string>

#include "door/base/door_context.h"

namespace lintel {

// The two pieces of a select-graphic-rendition sequence for a colour pair:
// foreground is ESC + "[0;37;" and the like, background "40m" and the like.
struct AnsiParts {
  std::string foreground;
  std::string background;
  std::string Joined() const { return foreground + background; }
};

AnsiParts AnsiColourParts(Door& door, int16_t foreground, int16_t background);

// The bright colour a colour-code character (~ ` @ ^ | { }) selects; 0 for
// any other character.
int16_t ColourCodeColour(char c);

// Shows text with colour codes at row, column (0 = the tracked position).
// caseMode 1 upper-cases and -1 lower-cases the caller's text in place.
void ShowText(Door& door, std::string& text, int16_t foreground, int16_t background, int16_t blink,
              int16_t bell, int16_t row, int16_t column, int16_t newLineAfter, int16_t centre,
              int16_t caseMode);
// The same for texts the caller does not want back (literals, temporaries).
void ShowText(Door& door, const std::string& text, int16_t foreground, int16_t background,
              int16_t blink, int16_t bell, int16_t row, int16_t column, int16_t newLineAfter,
              int16_t centre, int16_t caseMode);

// Ends count lines on both screens; the tracked row stops at 23.
void NewLines(Door& door, int16_t count);

}  // namespace lintel
