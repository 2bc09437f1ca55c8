// Direct access to the local screen (teletype Print, Clear, the text window)
// and the CP437 glyph table both ways.
#include "platform/console/local_screen.h"

#include <gtest/gtest.h>

#include "platform/os/cp437.h"

namespace lintel::platform {
namespace {

// Drives a LocalScreen directly, without a presenter, and reads the result back as cells, cursor
// and bell count. The window set by SetWindow bounds both Print's scrolling and Clear, while
// PutText can still write to rows outside it. The last two tests leave the screen and check the
// glyph table in both directions, byte to UTF-8 and Unicode to byte.
TEST(LocalScreenPrint, TeletypeInTheCurrentColour) {
  LocalScreen local;
  // Adding 16 to the foreground asks for blink: 30 is colour 14 plus the blink bit, so on
  // background 1 the attribute is 0x80 + 0x10 + 0x0E = 0x9E.
  local.SetColour(14 + 16, 1);
  // The backspace only moves the cursor, so C lands on B and row 1 reads "AC".
  local.Print("AB\bC\r\nD\n\tE\a");
  TextScreen want;
  want.PutText(1, 1, 0x9E, "AC");
  want.PutText(2, 1, 0x9E, "D");
  want.PutText(3, 2, 0x9E, "\tE");  // LF keeps the column; TAB is a glyph here
  want.cursorRow = 3;
  want.cursorColumn = 4;
  want.attribute = 0x9E;
  EXPECT_EQ(local.Screen().Dump(), want.Dump());
  EXPECT_EQ(local.BellCount(), 1);
}

TEST(LocalScreenPrint, WrapsAndScrollsInsideTheWindow) {
  LocalScreen local;
  local.PutText(24, 1, 0x70, "status");
  local.SetWindow(1, 23);
  // Two columns are left on the window's last row: x and y fill them, and z wraps, scrolling x and
  // y up to row 22.
  local.SetCursor(23, 79);
  local.Print("xyz");
  EXPECT_EQ(local.ReadCell(22, 79), (Cell{'x', 0x07}));
  EXPECT_EQ(local.ReadCell(22, 80), (Cell{'y', 0x07}));
  EXPECT_EQ(local.ReadCell(23, 1), (Cell{'z', 0x07}));
  EXPECT_EQ(local.ReadCell(24, 1), (Cell{'s', 0x70})) << "the status rows never scroll";
}

TEST(LocalScreenClear, BlanksOnlyTheWindowAndHomesToItsTop) {
  LocalScreen local;
  local.PutText(1, 1, 0x07, "above");
  local.PutText(24, 1, 0x70, "status");
  local.SetWindow(2, 23);
  local.SetColour(15, 4);
  local.Clear();
  EXPECT_EQ(local.ReadCell(1, 1), (Cell{'a', 0x07}));
  EXPECT_EQ(local.ReadCell(2, 1), (Cell{' ', 0x4F}));
  EXPECT_EQ(local.ReadCell(23, 80), (Cell{' ', 0x4F}));
  EXPECT_EQ(local.ReadCell(24, 1), (Cell{'s', 0x70}));
  EXPECT_EQ(local.Screen().cursorRow, 2);
  EXPECT_EQ(local.Screen().cursorColumn, 1);
}

struct WindowCase {
  int top, bottom, wantTop, wantBottom;
};

TEST(LocalScreenWindow, Clamps) {
  // The top is clamped to 1..25 first, then the bottom to top..25, so 20-5 becomes the single row
  // 20.
  const WindowCase cases[] = {{1, 23, 1, 23}, {0, 99, 1, 25}, {20, 5, 20, 20}, {30, 40, 25, 25}};
  for (const WindowCase& c : cases) {
    LocalScreen local;
    local.SetWindow(c.top, c.bottom);
    EXPECT_EQ(local.Screen().windowTop, c.wantTop) << c.top << "-" << c.bottom;
    EXPECT_EQ(local.Screen().windowBottom, c.wantBottom) << c.top << "-" << c.bottom;
  }
}

TEST(LocalScreenReadCell, OffTheScreenIsBlank) {
  LocalScreen local;
  // Every real cell becomes 0x1F, so the 0x07 expected below can only be the off-screen answer.
  local.SetColour(15, 1);
  local.Clear();
  EXPECT_EQ(local.ReadCell(26, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(local.ReadCell(1, 81), (Cell{' ', 0x07}));
}

TEST(Cp437, KnownGlyphs) {
  struct Glyph {
    uint8_t byte;
    const char* utf8;
  };
  const Glyph glyphs[] = {{0, " "},        {1, "\u263A"},   {2, "\u263B"},   {24, "\u2191"},
                          {27, "\u2190"},  {65, "A"},       {127, "\u2302"}, {128, "\u00C7"},
                          {179, "\u2502"}, {201, "\u2554"}, {219, "\u2588"}, {255, "\u00A0"}};
  for (const Glyph& g : glyphs) {
    std::string out;
    AppendCp437Utf8(out, g.byte);
    EXPECT_EQ(out, g.utf8) << int{g.byte};
  }
}

TEST(Cp437, EveryGlyphMapsBack) {
  // Byte 0 is left out because it shows as a blank, like 32, and the way back can give only one of
  // them.
  for (int b = 1; b < 256; ++b)
    EXPECT_EQ(UnicodeToCp437(kCp437ToUnicode[b]), static_cast<uint8_t>(b)) << b;
  EXPECT_EQ(UnicodeToCp437(U' '), 32) << "a blank is the printable blank";
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt) << "the euro sign is not in code page 437";
}

}  // namespace
}  // namespace lintel::platform
