// A line editor in a field of its own: the field is drawn in its colours at
// a given place and length, and the caller moves in it with the cursor keys
// (Left, Right, Home, End), inserts where the cursor is, and erases with
// Backspace and Delete. A caller without ANSI gets no field and no cursor
// moves: the text as typed, with Backspace, as GetInput edits a line.
#pragma once

#include <cstdint>
#include <string>

#include "door/base/door_context.h"
#include "door/input.h"

namespace lintel {

struct EditOptions {
  int16_t row = 0;      // the field's first cell; 0: where the last output ended
  int16_t column = 0;   //
  int16_t length = 40;  // the field's width, the most characters the text holds
  int16_t foreground = 15;
  int16_t background = 1;  // the field's colours (colour callers)
  std::string text{};      // the text the field starts with (cut to length)
  int32_t timeLimit = 0;   // seconds, as for GetInput
  bool lineEnd = true;     // a line end once the edit has ended
};

struct EditResult {
  InputEnd end;      // Enter, Up, Down or TimedOut
  std::string text;  // the text in the field as the edit ended (on a time-out too)
};

EditResult EditLine(Door& door, const EditOptions& options);

}  // namespace lintel
