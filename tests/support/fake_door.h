// A whole door built from fakes and an in-memory local screen, for tests.
#pragma once

#include "door/base/door_context.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/fake_dos.h"
#include "platform/fakes/fake_keyboard.h"
#include "platform/fakes/fake_line.h"

namespace lintel::platform {

struct FakeDoor {
  DoorState state;
  FakeClock clock;
  FakeLine line;
  FakeKeyboard keyboard;
  LocalScreen local;
  FakeDos dos;
  CarrierLossEvent carrier;
  Door door{state, clock, line, keyboard, local, dos, carrier};
  FakeDoor() {
    line.SetCarrierEvent(&carrier);
    door.skipPauses = false;
  }
};

}  // namespace lintel::platform
