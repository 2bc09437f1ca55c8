// The plea screen: how often this caller has run the door, and a request
// to help the sysop register it. Waits for ENTER, then ends the door.
#pragma once

#include "app/run_counter.h"
#include "door/base/door_context.h"

namespace beckon {

[[noreturn]] void ShowPleaScreen(lintel::Door& door, const PlayCountTable& table);

}  // namespace beckon
