// The door's activity log: one line per event, appended to a file in the
// door's folder that every node writes at once, each line whole:
// "12-20-1992 10:20:05 node 1 JOHN DOE: added a one-liner".
#pragma once

#include <string>
#include <string_view>

#include "door/base/door_context.h"

namespace lintel {

// Appends the event, dated, with the node and the caller's name. Control
// characters in the event (a caller's text, say) become blanks, so every
// event stays one line. A file that cannot be written ends the door
// through the error trap, with a diagnostic that names it.
void LogActivity(Door& door, const std::string& path, std::string_view event);

}  // namespace lintel
