// The local messages with which a drop file is refused: a beep and a line
// on the sysop's screen, a pause that a key or a hang-up cuts short, and the
// whole of a reader's refusal shown and the program ended.
#pragma once

#include <string>

#include "door/base/door_context.h"
#include "dropfile/refusal.h"

namespace lintel {

// Shows a reader's message on the local screen: a beep, then the text on a
// line of its own (in colour when foreground >= 0).
void ShowLocalMessage(Door& door, const std::string& text, int foreground = -1, int background = 0);
// Waits up to ms milliseconds, ending early at a local key or a hang-up.
void PauseForKey(Door& door, int ms);
// What start-up does with a reader's refusal: the screen text, the
// diagnostic, the pause, then the end of the program.
[[noreturn]] void ShowRefusal(Door& door, const DropFileRefusal& refusal);

}  // namespace lintel
