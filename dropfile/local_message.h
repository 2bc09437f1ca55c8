// The local messages with which a reader refuses a file: a beep and a line
// on the sysop's screen, and a pause that a key or a hang-up cuts short.
#pragma once

#include <string>

#include "door/base/door_context.h"

namespace lintel {

// Shows a reader's message on the local screen: a beep, then the text on a
// line of its own (in colour when foreground >= 0).
void ShowLocalMessage(Door& door, const std::string& text, int foreground = -1, int background = 0);
// Waits up to ms milliseconds, ending early at a local key or a hang-up.
void PauseForKey(Door& door, int ms);

}  // namespace lintel
