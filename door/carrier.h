// Carrier loss: the event check points of the door core and the
// application, and CarrierLost, which tells the sysop and ends the door.
// A hang-up signal from the BBS ends the call the same way, local or not.
#pragma once

#include "door/base/door_context.h"

namespace lintel {

// Arms the carrier-loss event with CarrierLost as its handler.
void ArmCarrierEvent(Door& door);
void DisarmCarrierEvent(Door& door);

// A check point: runs CarrierLost when the event is armed and pending, or a
// hang-up signal has arrived. Does nothing while CarrierLost itself runs.
void CheckEvents(Door& door);

[[noreturn]] void CarrierLost(Door& door);

}  // namespace lintel
