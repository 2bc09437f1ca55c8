// A whole door built from the platform's fakes and an in-memory local
// screen, for tests: FakeDoor as it is built, and FakeCall as start-up
// leaves it for a remote caller, which a door's own part is tested on.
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

// A remote ANSI colour caller with an hour to go, on an open line, the
// local screen mirroring the call, at the fake clock's 10:00:00. Without the
// minutes and the start minute the first status refresh would find the
// caller's time used up and end the call.
struct FakeCall : FakeDoor {
  FakeCall() {
    state.ansiDetected = -1;
    state.colorEnabled = -1;
    state.localDisplay = -1;
    state.crlf = "\r\n";
    state.cursorRow = 1;
    state.cursorColumn = 1;
    state.minutesLeftAtStart = 60;  // the time accounting recomputes
    state.minutesLeft = 60;         // minutesLeft from these
    state.startMinute = static_cast<int16_t>(clock.SecondsOfDay() / 60);
    line.Open(1, 0, 8, 0, 0, 2);
  }
};

}  // namespace lintel::platform
