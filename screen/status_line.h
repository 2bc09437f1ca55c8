// The sysop's two status lines on rows 24 and 25 of the local screen and the
// key help that replaces them on request. The caller never sees any of it.
#pragma once

#include <cstdint>

#include "door/base/door_context.h"

namespace lintel {

// StatusUpdate's modes.
constexpr int16_t kStatusBothLines = 1;  // any mode but kStatusTimesOnly
constexpr int16_t kStatusTimesOnly = 2;

// Recomputes the time figures; kStatusTimesOnly redraws only them, any other
// mode both lines.
void StatusUpdate(Door& door, int16_t mode);

// Shows the sysop key help in place of the status lines, or takes it away.
void HelpLine(Door& door);

// Rows 24 and 25 as the empty black-on-white status bar.
void BlankStatusRows(Door& door);

}  // namespace lintel
