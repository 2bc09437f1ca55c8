// A one-file program on the installed toolkit, built by the install test
// with nothing but the flags `pkg-config --cflags --libs lintel` gives, and
// the way a door author tests a door's own part without a BBS: a door of
// the installed platform fakes set up as the guide's test sketch sets it
// up, a caller who types ENTER, and the program exits 0 only if the
// greeting reached the line in its colours and the local screen, and the
// ENTER prompt took the caller's key.
#include <lintel/lintel.h>
#include <lintel/platform/fakes/fake_clock.h>
#include <lintel/platform/fakes/fake_dos.h>
#include <lintel/platform/fakes/fake_keyboard.h>
#include <lintel/platform/fakes/fake_line.h>

#include <cstdio>

namespace {

// The door's own part under test: a greeting, then the ENTER prompt.
void Greet(lintel::Door& door) {
  // Text between two { is shown in bright yellow.
  lintel::ShowText(door, "Hello, {caller{!", 15, 1, /*blink=*/0, /*bell=*/0, /*row=*/10,
                   /*column=*/1, /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
  lintel::PressEnterPrompt(door);
}

}  // namespace

int main() {
  using namespace lintel;
  // What start-up would have left: a remote ANSI colour caller with an
  // hour to go, on an open line.
  DoorState state;
  state.ansiDetected = -1;
  state.colorEnabled = -1;
  state.localDisplay = -1;
  state.crlf = "\r\n";
  state.cursorRow = 1;
  state.cursorColumn = 1;
  state.minutesLeftAtStart = 60;
  state.minutesLeft = 60;
  platform::FakeClock clock;  // 10:00:00
  state.startMinute = 600;
  platform::FakeLine line;
  platform::FakeKeyboard keyboard;
  platform::LocalScreen local;
  platform::FakeDos dos;
  platform::CarrierLossEvent carrier;
  Door door(state, clock, line, keyboard, local, dos, carrier);
  line.SetCarrierEvent(&carrier);
  line.Open(1, 0, 8, 0, 0, 2);

  line.Type("\r");
  Greet(door);
  // Bright yellow for the caller, bright white on blue around it.
  const bool greeted = line.sent.find("\x1b[1;33;44mcaller") != std::string::npos &&
                       line.sent.find("\x1b[1;37;44m!") != std::string::npos;
  const bool prompted = line.sent.find("ENTER") != std::string::npos && line.incoming.empty();
  // The local screen mirrors the call: the greeting is on row 10 there too.
  const bool mirrored = local.ReadCell(10, 1).ch == 'H';
  if (!greeted || !prompted || !mirrored) {
    std::fprintf(stderr, "the line got: %s\n", line.sent.c_str());
  }
  return greeted && prompted && mirrored ? 0 : 1;
}
