// Fuzz entry point: the caller's bytes through GetInput on a door of fakes.
// The first byte picks the echo colours and whether the caller has ANSI
// colour; the rest is typed on the line. GetInput runs with no length limit
// and a time limit, again and again until every byte is read, and may end
// only with a result, a door error or the door's end; the tracked cursor
// stays on the screen.
#include <cstdint>
#include <cstdlib>

#include "door/base/door_error.h"
#include "door/input.h"
#include "lintel/fakes/fake_door.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lintel;
  if (size == 0) return 0;
  platform::FakeDoor fake;
  DoorState& s = fake.state;
  s.comPort = 1;
  s.localMode = 0;
  s.baudRate = "38400";
  s.minutesLeft = 60;
  s.crlf = "\r\n";
  s.cursorRow = 1;
  s.cursorColumn = 1;
  const bool colour = (data[0] & 0x80) != 0;
  s.ansiDetected = colour ? -1 : 0;
  s.colorEnabled = colour ? -1 : 0;
  fake.door.skipPauses = true;
  fake.line.open = true;
  fake.line.Type(fuzz::AsText(data + 1, size - 1));
  const auto foreground = static_cast<int16_t>(data[0] & 0x0F);
  const auto background = static_cast<int16_t>((data[0] >> 4) & 0x07);
  // Each call reads at least one byte or ends by its time limit.
  for (size_t calls = 0; calls <= size; ++calls) {
    const bool ended =
        !fuzz::RunDoor([&](Door& door) { GetInput(door, 0, 2, foreground, background); }, fake);
    if (s.cursorColumn < 1 || s.cursorColumn > 80 || s.cursorRow < 1 || s.cursorRow > 25)
      std::abort();
    if (ended || fake.line.incoming.empty()) break;
  }
  return 0;
}
