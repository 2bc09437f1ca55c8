// RenderDiff on pairs of screens, checked on a real terminal emulator: the
// terminal shows `shown`, takes the diff, and must then show `wanted`.
#include "platform/console/render_diff.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/vterm_view.h"

namespace lintel::platform {
namespace {

using casename::CaseName;
using casename::PrintTo;

// Checks the bytes that turn one screen into another. Each case builds a pair of screens; the
// emulator first takes the full draw of `shown`, then the diff, and its picture is compared with
// the part of `wanted` that fits the terminal. That proves the picture right but not the output
// short, so the RenderDiffBytes tests compare exact bytes as well.
struct DiffCase {
  const char* name;
  void (*build)(TextScreen& shown, TextScreen& wanted);
  // Cases that leave out the size get the full screen; only those about clipping or spare room
  // give their own.
  int rows = kScreenRows;
  int columns = kScreenColumns;
};

// Letters run along the row and shift by one on the next, so neighbouring cells always differ and
// a glyph drawn one cell off shows up in the dump. With 'a', cell (1, 1) holds 'c', as (1 + 1) %
// 26 is 2.
void Fill(TextScreen& s, uint8_t attr, char first) {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      s.Set(row, column, Cell{static_cast<uint8_t>(first + (row + column) % 26), attr});
}

// clang-format off
const DiffCase kCases[] = {
    {"NothingChanged", [](TextScreen& s, TextScreen& w) { Fill(s, 0x1E, 'a'); w = s; }},
    {"FullScreenChange", [](TextScreen& s, TextScreen& w) { Fill(s, 0x07, 'a'); Fill(w, 0x4F, 'A'); }},
    {"OneCharacter", [](TextScreen& s, TextScreen& w) {
       Fill(s, 0x07, 'a');
       w = s;
       w.Set(12, 40, Cell{'#', 0x07});
     }},
    {"AttributeOnly", [](TextScreen& s, TextScreen& w) {
       Fill(s, 0x07, 'a');
       w = s;
       w.Set(3, 3, Cell{w.At(3, 3).ch, 0x9C});
     }},
    {"EveryGlyph", [](TextScreen&, TextScreen& w) {
       // 80 bytes to a row: byte 255 lands at row 4, column 16.
       for (int b = 0; b < 256; ++b) w.Set(1 + b / 80, 1 + b % 80, Cell{static_cast<uint8_t>(b), 0x07});
     }},
    {"EveryAttribute", [](TextScreen&, TextScreen& w) {
       for (int a = 0; a < 256; ++a) w.Set(5 + a / 80, 1 + a % 80, Cell{'X', static_cast<uint8_t>(a)});
     }},
    {"BlinkOffAgain", [](TextScreen& s, TextScreen& w) {
       w.PutText(1, 1, 0x8E, "blink");
       w.PutText(1, 6, 0x0E, "steady");
       // Eleven x's lie under both words, 5 + 6 cells, so all of them must be redrawn, and blink
       // must stop before "steady".
       s.PutText(1, 1, 0x0E, "xxxxxxxxxxx");
     }},
    {"LastCellOfTheScreen", [](TextScreen& s, TextScreen& w) {
       Fill(s, 0x70, 'a');
       w = s;
       // If drawing the bottom right cell made the terminal scroll, every row would move up and
       // the dump would differ.
       w.Set(25, 80, Cell{'Z', 0x4E});
       w.Set(1, 1, Cell{'A', 0x4E});
     }},
    {"CursorMovesAndHides", [](TextScreen& s, TextScreen& w) {
       s.cursorRow = 3;
       w.cursorRow = 20;
       w.cursorColumn = 77;
       w.cursorVisible = false;
     }},
    {"CursorShowsAgain", [](TextScreen& s, TextScreen& w) {
       s.cursorVisible = false;
       w.Set(2, 80, Cell{'E', 0x07});
     }},
    {"SmallTerminalClips", [](TextScreen& s, TextScreen& w) {
       Fill(s, 0x07, 'a');
       Fill(w, 0x1F, 'A');
       // The wanted cursor lies outside the 20 by 60 terminal as well, so its position has to be
       // clipped along with the cells.
       w.cursorRow = 24;
       w.cursorColumn = 70;
     }, 20, 60},
    {"TallNarrowTerminal", [](TextScreen&, TextScreen& w) {
       w.PutText(25, 1, 0x70, "status line that is wider than the terminal can show");
     }, 30, 40},
};
// clang-format on

class RenderDiffTest : public ::testing::TestWithParam<DiffCase> {};

TEST_P(RenderDiffTest, TerminalShowsWanted) {
  const DiffCase& c = GetParam();
  TextScreen shown, wanted;
  c.build(shown, wanted);
  VTermView term(c.rows, c.columns);
  term.Feed(RenderFull(shown, c.rows, c.columns));
  // A wrong starting picture would make the diff's result meaningless, so the test stops here.
  ASSERT_EQ(term.Read().Dump(), Visible(shown, c.rows, c.columns).Dump()) << "the full draw";
  term.Feed(RenderDiff(shown, wanted, c.rows, c.columns));
  EXPECT_EQ(term.Read().Dump(), Visible(wanted, c.rows, c.columns).Dump());
}

INSTANTIATE_TEST_SUITE_P(Pairs, RenderDiffTest, ::testing::ValuesIn(kCases), CaseName);

TEST(RenderDiffBytes, UnchangedScreenNeedsNothing) {
  TextScreen s;
  Fill(s, 0x1E, 'a');
  EXPECT_EQ(RenderDiff(s, s), "");
}

// One changed cell costs one move, one colour and the glyph, and the cursor goes back.
TEST(RenderDiffBytes, OneCellIsMinimal) {
  TextScreen shown;
  TextScreen wanted = shown;
  // In 0x1E the foreground 14 is bright yellow, sent as 93, and the background 1 is blue, sent as
  // 44.
  wanted.Set(5, 10, Cell{0xC4, 0x1E});
  EXPECT_EQ(RenderDiff(shown, wanted), "\x1b[5;10H\x1b[0;93;44m\u2500\x1b[1;1H");
}

// Neighbouring cells share the move; only what differs in the colour is sent.
TEST(RenderDiffBytes, ColourChangesAreMinimal) {
  TextScreen shown;
  TextScreen wanted = shown;
  wanted.PutText(1, 1, 0x07, "a");
  wanted.PutText(1, 2, 0x87, "b");
  // From 0x87 to 0x17 blink goes off (25) and the background turns blue (44); the foreground stays
  // 7, so 37 is not sent again.
  wanted.PutText(1, 3, 0x17, "c");
  // After three glyphs from column 1 the terminal's cursor is already at column 4, so no closing
  // move is expected.
  wanted.cursorColumn = 4;
  EXPECT_EQ(RenderDiff(shown, wanted), "\x1b[0;37;40ma\x1b[5mb\x1b[25;44mc");
}

}  // namespace
}  // namespace lintel::platform
