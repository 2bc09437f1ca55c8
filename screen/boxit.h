// Framed boxes on both screens: four frame styles of line-drawing glyphs,
// an optional fill, a title set into the top edge and a drop shadow that
// darkens what the local screen shows to the right of and below the box.
#pragma once

#include <cstdint>
#include <string>

#include "door/base/door_context.h"

namespace lintel {

// The frame stands on rows top and bottom and columns left and right.
// Fill colours 0 on 0 leave the inside as it is; a title longer than the
// inside width less 4 is emptied, in the caller's variable too.
void DrawBox(Door& door, int16_t top, int16_t left, int16_t bottom, int16_t right,
             int16_t frameStyle, int16_t frameForeground, int16_t frameBackground,
             int16_t fillForeground, int16_t fillBackground, int16_t fillChar, int16_t shadow,
             std::string& title, int16_t titleForeground, int16_t titleBackground);
// The same for a title the caller does not want back.
void DrawBox(Door& door, int16_t top, int16_t left, int16_t bottom, int16_t right,
             int16_t frameStyle, int16_t frameForeground, int16_t frameBackground,
             int16_t fillForeground, int16_t fillBackground, int16_t fillChar, int16_t shadow,
             const std::string& title, int16_t titleForeground, int16_t titleBackground);

}  // namespace lintel
