// Fuzz entry point: any text through ShowText's colour-code renderer. The
// first two bytes choose the caller (ANSI, colour), the colours, blink,
// centring, case and position; the rest is the text. The tracked cursor
// stays in the text area, a case change keeps the text's length, and a caller
// without ANSI gets no escape byte the text did not hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lintel/fakes/fake_door.h"
#include "screen/display.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lintel;
  if (size < 2) return 0;
  platform::FakeDoor fake;
  DoorState& s = fake.state;
  s.comPort = 1;
  s.localMode = 0;
  s.crlf = "\r\n";
  s.cursorRow = 1;
  s.cursorColumn = 1;
  const bool ansi = (data[0] & 0x80) != 0;
  s.ansiDetected = ansi ? -1 : 0;
  s.colorEnabled = (data[0] & 0x40) != 0 ? -1 : 0;
  fake.line.open = true;
  const auto foreground = static_cast<int16_t>(data[0] & 0x0F);
  const auto blink = static_cast<int16_t>((data[0] >> 5) & 1);
  const auto centre = static_cast<int16_t>((data[0] >> 4) & 1);
  const auto background = static_cast<int16_t>(data[1] & 0x07);
  const int16_t caseMode = (data[1] & 0x08) != 0 ? ((data[1] & 0x10) != 0 ? 1 : -1) : 0;
  const auto row = static_cast<int16_t>((data[1] >> 5) * 4);  // 0 (the tracked row) to 28
  const auto column = static_cast<int16_t>(row * 3);
  std::string text(fuzz::AsText(data + 2, size - 2));
  const size_t length = text.size();
  const bool textHasEscape = text.find('\x1b') != std::string::npos;

  fuzz::RunDoor(
      [&](Door& door) {
        ShowText(door, text, foreground, background, blink, /*bell=*/0, row, column,
                 /*newLineAfter=*/static_cast<int16_t>(data[1] & 1), centre, caseMode);
      },
      fake);
  if (text.size() != length) std::abort();
  if (s.cursorColumn < 1 || s.cursorColumn > 80 || s.cursorRow < 1 || s.cursorRow > 23)
    std::abort();
  if (!ansi && !textHasEscape && fake.line.sent.find('\x1b') != std::string::npos) std::abort();
  return 0;
}
