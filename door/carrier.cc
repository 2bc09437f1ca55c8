// Carrier loss and its dispatch. Raising the event only marks it; the
// handler runs here, on the main flow, at the next check point.
#include "door/carrier.h"

#include "door/shutdown.h"
#include "platform/os/signals.h"
#include "screen/clear.h"

namespace lintel {

void ArmCarrierEvent(Door& door) {
  door.carrier.armed = true;
  door.carrier.pending = false;
}

void DisarmCarrierEvent(Door& door) {
  door.carrier.armed = false;
  door.carrier.pending = false;
}

void CheckEvents(Door& door) {
  if (door.carrierLostRunning) return;
  const bool lineGone = door.carrier.armed && door.carrier.pending;
  if (lineGone || platform::HangupSignalled()) {
    door.carrier.pending = false;
    CarrierLost(door);
  }
}

void CarrierLost(Door& door) {
  // Output of this ending that finds the line gone leads to the same ending.
  door.carrierLostRunning = true;
  DoorState& s = door.state;
  if (s.localDisplay == -1) {
    ClearScreen(door, 0);
    door.local.SetCursor(10, 20);
    door.local.SetColour(12, 0);
    door.local.Print("Carrier lost ...");
    door.local.SetColour(11, 0);
    door.local.Print(" Loading " + s.bbsName + "\r\n");
  }
  DoorShutdown(door, kNoClosingLines);
}

}  // namespace lintel
