// The screen primitives that erase: the whole text area on both screens
// (with the sysop's status lines put back) and one line from a column.
#pragma once

#include <cstdint>

#include "door/base/door_context.h"

namespace lintel {

// Clears both screens to background (folded into 0-7), cursor to 1,1.
void ClearScreen(Door& door, int16_t background);

// Erases row from column to the end of the line; rows 1-23, columns 1-79 only.
void ClearToEndOfLine(Door& door, int16_t row, int16_t column, int16_t background);

}  // namespace lintel
