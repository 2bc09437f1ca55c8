// The one-key ENTER prompt on row 23 and the probe that decides whether
// the caller's terminal understands ANSI.
#pragma once

#include "door/base/door_context.h"

namespace lintel {

void PressEnterPrompt(Door& door);
void DetectAnsi(Door& door);

}  // namespace lintel
