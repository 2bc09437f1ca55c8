// The console device: bytes in, cells and cursor out, each case replayed
// whole and byte by byte (a serial line splits sequences anywhere).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/local_screen.h"
#include "tests/support/case_name.h"

namespace lintel::platform {
namespace {

using casename::CaseName;
using casename::PrintTo;

// A stretch of text in one colour, placed by row and column counted from 1. The attribute byte has
// the foreground in bits 0 to 2, intensity in bit 3, the background in bits 4 to 6 and blink in
// bit 7, so the default 0x07 is light grey on black.
struct Run {
  int row;
  int column;
  std::string text;
  uint8_t attr = 0x07;
};

// One input and the whole screen it must leave. The fields after cursorColumn have defaults, so
// simple cases are written by position; the others name their fields, which C++ accepts just in
// the order declared here.
struct ConsoleCase {
  const char* name;
  // A std::string, so a zero byte can be part of the input if the length is given. Where a digit
  // follows ESC the literal is split, as in "\x1b" "7X", because the hex escape would swallow the
  // 7.
  std::string input;
  std::vector<Run> runs;  // the cells that differ from the blank screen
  // Where the cursor stands after the last byte. Writing in column 80 wraps at once: after
  // ESC[99;99H is clamped to row 25, column 80, the X there wraps and scrolls the screen, so it
  // ends on row 24 and the cursor at row 25, column 1.
  int cursorRow;
  int cursorColumn;
  // ANSI and PC number the colours differently: 31 is PC colour 4 and 34 is PC colour 1. Reverse
  // swaps the two colours but leaves intensity with the foreground: bold, reverse, 34 on 43 starts
  // as blue 1 on brown 6 and comes out as 0x1E. Conceal gives the foreground the background's
  // colour and drops intensity, so 33 on 44 becomes 0x11.
  uint8_t attribute = 0x07;  // the current attribute afterwards
  // Scrolling stays within these rows. With a window of rows 2 to 3, A, B and C on successive
  // lines push A out and leave B on row 2 and C on row 3, while T on row 1 and S on row 24 don't
  // move. Below the window nothing scrolls: a wrap on row 25 goes back to column 1 of the same
  // row.
  int windowTop = 1;
  int windowBottom = kScreenRows;
  // Clearing fills with the current colour: after ESC[44m, ESC[2J leaves 0x17 in every cell, the
  // rows outside the window too.
  uint8_t blankAttr = 0x07;  // colour of every other cell
  // A bell changes no cell and doesn't move the cursor, so it is counted apart.
  int bells = 0;
};

// Makes a sequence of count parameters for the limit of 16. The first count - 1 are 1 (bold); last
// brings the final parameter, the letter that ends the sequence and the text after it. With 16 and
// "31mX" the X is bright red, 0x0C; with 17 the whole sequence is dropped and X keeps 0x07.
std::string Params(int count, const char* last) {
  std::string s = "\x1b[";
  for (int i = 0; i < count - 1; ++i) s += "1;";
  return s + last;
}

// clang-format off
const ConsoleCase kCases[] = {
    {"Text", "Hi", {{1, 1, "Hi"}}, 1, 3},
    {"CupH", "\x1b[5;10HX", {{5, 10, "X"}}, 5, 11},
    {"Cupf", "\x1b[5;10fX", {{5, 10, "X"}}, 5, 11},
    {"CupDefaultsHome", "\x1b[5;10H\x1b[HX", {{1, 1, "X"}}, 1, 2},
    {"CupZeroIsOne", "\x1b[0;0HX", {{1, 1, "X"}}, 1, 2},
    {"CupRowOnly", "\x1b[7HX", {{7, 1, "X"}}, 7, 2},
    {"CupClampedToRow25Column80", "\x1b[99;99HX", {{24, 80, "X"}}, 25, 1},
    {"CupHugeNumber", "\x1b[99999999999999999999;2HX", {{25, 2, "X"}}, 25, 3},
    {"CuuClamped", "\x1b[3;5H\x1b[9AX", {{1, 5, "X"}}, 1, 6},
    {"CuuDefaultOne", "\x1b[3;5H\x1b[AX", {{2, 5, "X"}}, 2, 6},
    {"Cud", "\x1b[3;5H\x1b[2BX", {{5, 5, "X"}}, 5, 6},
    {"CudClamped", "\x1b[3;5H\x1b[99B", {}, 25, 5},
    {"Cuf", "\x1b[3CX", {{1, 4, "X"}}, 1, 5},
    {"CufClamped", "\x1b[200C", {}, 1, 80},
    {"Cub", "\x1b[1;10H\x1b[4DX", {{1, 6, "X"}}, 1, 7},
    {"CubClamped", "\x1b[1;10H\x1b[40DX", {{1, 1, "X"}}, 1, 2},
    {"ScpRcp", "\x1b[3;7H\x1b[s\x1b[10;1HA\x1b[uB", {{10, 1, "A"}, {3, 7, "B"}}, 3, 8},
    {"RcpWithoutScpHomes", "\x1b[3;7H\x1b[uB", {{1, 1, "B"}}, 1, 2},
    {.name = "EdClearsWholeScreenInCurrentColour", .input = "XYZ\x1b[44m\x1b[5;5H\x1b[2J",
     .runs = {}, .cursorRow = 1, .cursorColumn = 1, .attribute = 0x17, .blankAttr = 0x17},
    {.name = "EdClearsOutsideTheWindow", .input = "\x1b[25;1HS\x1b[2J",
     .runs = {}, .cursorRow = 1, .cursorColumn = 1, .windowBottom = 23},
    {"EdOtherFormsIgnored", "AB\x1b[J\x1b[0J\x1b[1J", {{1, 1, "AB"}}, 1, 3},
    {.name = "ElToEndOfLineInCurrentColour", .input = "ABCDEF\x1b[1;3H\x1b[41m\x1b[K",
     .runs = {{1, 1, "AB"}, {1, 3, std::string(78, ' '), 0x47}},
     .cursorRow = 1, .cursorColumn = 3, .attribute = 0x47},
    {"ElZeroParam", "ABC\x1b[1;2H\x1b[0K", {{1, 1, "A"}}, 1, 2},
    {"SgrForegrounds", "\x1b[30mA\x1b[31mB\x1b[32mC\x1b[33mD\x1b[34mE\x1b[35mF\x1b[36mG\x1b[37mH",
     {{1, 1, "A", 0x00}, {1, 2, "B", 0x04}, {1, 3, "C", 0x02}, {1, 4, "D", 0x06},
      {1, 5, "E", 0x01}, {1, 6, "F", 0x05}, {1, 7, "G", 0x03}, {1, 8, "H", 0x07}},
     1, 9},
    {.name = "SgrBackgrounds",
     .input = "\x1b[40mA\x1b[41mB\x1b[42mC\x1b[43mD\x1b[44mE\x1b[45mF\x1b[46mG\x1b[47mH",
     .runs = {{1, 1, "A", 0x07}, {1, 2, "B", 0x47}, {1, 3, "C", 0x27}, {1, 4, "D", 0x67},
      {1, 5, "E", 0x17}, {1, 6, "F", 0x57}, {1, 7, "G", 0x37}, {1, 8, "H", 0x77}},
     .cursorRow = 1, .cursorColumn = 9, .attribute = 0x77},
    {.name = "SgrBoldIsIntensity", .input = "\x1b[1;31mR",
     .runs = {{1, 1, "R", 0x0C}}, .cursorRow = 1, .cursorColumn = 2, .attribute = 0x0C},
    {.name = "SgrBlinkIsBit7", .input = "\x1b[5;32;44mG",
     .runs = {{1, 1, "G", 0x92}}, .cursorRow = 1, .cursorColumn = 2, .attribute = 0x92},
    {.name = "SgrReverseSwaps", .input = "\x1b[7mV",
     .runs = {{1, 1, "V", 0x70}}, .cursorRow = 1, .cursorColumn = 2, .attribute = 0x70},
    {.name = "SgrBoldReverse", .input = "\x1b[1;7;34;43mV",
     .runs = {{1, 1, "V", 0x1E}}, .cursorRow = 1, .cursorColumn = 2, .attribute = 0x1E},
    {.name = "SgrConceal", .input = "\x1b[1;33;44;8mC",
     .runs = {{1, 1, "C", 0x11}}, .cursorRow = 1, .cursorColumn = 2, .attribute = 0x11},
    {.name = "SgrOffCodes", .input = "\x1b[1;5;7;33m\x1b[22;25;27mY",
     .runs = {{1, 1, "Y", 0x06}}, .cursorRow = 1, .cursorColumn = 2, .attribute = 0x06},
    {"SgrDefaultColours", "\x1b[31;41m\x1b[39;49mD", {{1, 1, "D"}}, 1, 2},
    {"SgrZeroResets", "\x1b[1;5;7;31;46m\x1b[0mN", {{1, 1, "N"}}, 1, 2},
    {"SgrEmptyResets", "\x1b[1;31m\x1b[mN", {{1, 1, "N"}}, 1, 2},
    {.name = "SgrUnknownCodesChangeNothing", .input = "\x1b[1;31m\x1b[4;3;53mU",
     .runs = {{1, 1, "U", 0x0C}}, .cursorRow = 1, .cursorColumn = 2, .attribute = 0x0C},
    {.name = "Bell", .input = "A\aB",
     .runs = {{1, 1, "AB"}}, .cursorRow = 1, .cursorColumn = 3, .bells = 1},
    {"Backspace", "AB\bC", {{1, 1, "AC"}}, 1, 3},
    {"BackspaceStopsAtColumn1", "\bX", {{1, 1, "X"}}, 1, 2},
    {"Tab", "\tX", {{1, 9, "X"}}, 1, 10},
    {"TabFromInsideAStop", "ABC\tX", {{1, 1, "ABC"}, {1, 9, "X"}}, 1, 10},
    {"TabOnAStop", "\x1b[1;9H\tX", {{1, 17, "X"}}, 1, 18},
    {"TabStopsAtColumn80", "\x1b[1;78H\tX", {{1, 80, "X"}}, 2, 1},
    {"CarriageReturn", "ABC\rX", {{1, 1, "XBC"}}, 1, 2},
    {"LineFeedMovesDownOnly", "AB\nC", {{1, 1, "AB"}, {2, 3, "C"}}, 2, 4},
    {"CrLf", "AB\r\nC", {{1, 1, "AB"}, {2, 1, "C"}}, 2, 2},
    {"WrapAtColumn80", "\x1b[1;80HAB", {{1, 80, "A"}, {2, 1, "B"}}, 2, 2},
    {.name = "ScrollInsideWindow", .input = "\x1b[1;1HT\x1b[24;1HS\x1b[2;1HA\r\nB\r\nC",
     .runs = {{1, 1, "T"}, {2, 1, "B"}, {3, 1, "C"}, {24, 1, "S"}},
     .cursorRow = 3, .cursorColumn = 2, .windowTop = 2, .windowBottom = 3},
    {.name = "LineFeedAtWindowBottomKeepsStatusRows", .input = "\x1b[24;1HS\x1b[23;1HA\n",
     .runs = {{22, 1, "A"}, {24, 1, "S"}},
     .cursorRow = 23, .cursorColumn = 2, .windowBottom = 23},
    {.name = "ScrollBlanksInCurrentColour", .input = "\x1b[3;1H\x1b[42m\n",
     .runs = {{3, 1, std::string(80, ' '), 0x27}},
     .cursorRow = 3, .cursorColumn = 1, .attribute = 0x27, .windowBottom = 3},
    {"Row25Column80ScrollsFullScreen", "\x1b[1;1HT\x1b[25;80HX", {{24, 80, "X"}}, 25, 1},
    {.name = "Row25BelowTheWindowDoesNotScroll", .input = "\x1b[25;80HAB",
     .runs = {{25, 1, "B"}, {25, 80, "A"}},
     .cursorRow = 25, .cursorColumn = 2, .windowBottom = 23},
    {"GlyphControls", "\x01\x02\x0b\x0c\x0e\x1a\x1f\x7f", {{1, 1, "\x01\x02\x0b\x0c\x0e\x1a\x1f\x7f"}},
     1, 9},
    {"GlyphHighBytes", "\x80\xb3\xc4\xdb\xff", {{1, 1, "\x80\xb3\xc4\xdb\xff"}}, 1, 6},
    {"GlyphNul", std::string("A\0B", 3), {{1, 1, std::string("A\0B", 3)}}, 1, 4},
    {"UnknownFinalConsumed", "\x1b[5zX", {{1, 1, "X"}}, 1, 2},
    {"PrivateModeConsumed", "\x1b[?25lX\x1b[=7hY", {{1, 1, "XY"}}, 1, 3},
    {"IntermediateConsumed", "\x1b[1 qX\x1b[1$mY", {{1, 1, "XY"}}, 1, 3},
    {"TooManyIntermediatesConsumed", "\x1b[1 !\"#HX", {{1, 1, "X"}}, 1, 2},
    {"EscapeNonCsiConsumed", "\x1b" "7X\x1b(BY\x1b" "cZ", {{1, 1, "XYZ"}}, 1, 4},
    {"HighByteInsideSequenceSwallowsIt", "\x1b[12;5\x80HX", {{1, 1, "X"}}, 1, 2},
    {"HighByteAfterEscapeSwallowed", "\x1b\xb3X", {{1, 1, "X"}}, 1, 2},
    {"ColonSubParametersIgnored", "\x1b[38:5:1mX", {{1, 1, "X"}}, 1, 2},
    {"CanCancels", "\x1b[31\x18X", {{1, 1, "X"}}, 1, 2},
    {"SubCancels", "\x1b[31\x1aX", {{1, 1, "X"}}, 1, 2},
    {.name = "EscapeRestarts", .input = "\x1b[31\x1b[32mX",
     .runs = {{1, 1, "X", 0x02}}, .cursorRow = 1, .cursorColumn = 2, .attribute = 0x02},
    {"ControlInsideSequenceActs", "AB\x1b[3\r;5HX", {{1, 1, "AB"}, {3, 5, "X"}}, 3, 6},
    {"OtherControlInsideSequenceIgnored", "\x1b[3\x01;5HX", {{3, 5, "X"}}, 3, 6},
    {.name = "SixteenParamsApplied", .input = Params(16, "31mX"),
     .runs = {{1, 1, "X", 0x0C}}, .cursorRow = 1, .cursorColumn = 2, .attribute = 0x0C},
    {"SeventeenParamsDiscardedWhole", Params(17, "31mX"), {{1, 1, "X"}}, 1, 2},
    {"IncompleteSequenceShowsNothing", "AB\x1b[3", {{1, 1, "AB"}}, 1, 3},
};  // clang-format on

// Builds the expected screen cell by cell, without sending it any escape sequences, so a mistake
// in reading sequences can't appear on both sides of the comparison.
TextScreen Expected(const ConsoleCase& c) {
  TextScreen s;
  // The blank cells come first because the runs are painted over them; a cell no run covers must
  // still have its blank and colour, so stray output fails the case.
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      s.Set(row, column, Cell{' ', c.blankAttr});
  for (const Run& r : c.runs) s.PutText(r.row, r.column, r.attr, r.text);
  // Set after the text, so the case's own cursor and attribute stand whatever PutText does to
  // them.
  s.cursorRow = c.cursorRow;
  s.cursorColumn = c.cursorColumn;
  s.attribute = c.attribute;
  s.windowTop = c.windowTop;
  s.windowBottom = c.windowBottom;
  return s;
}

class ConsoleTest : public ::testing::TestWithParam<ConsoleCase> {};

// Runs each case twice against the same expected dump. The cut input must give the same screen as
// the whole one, which holds only if the console keeps a half-read sequence from one Write to the
// next.
TEST_P(ConsoleTest, WholeAndByteByByte) {
  const ConsoleCase& c = GetParam();
  const std::string expected = Expected(c).Dump();
  for (bool split : {false, true}) {
    // A new screen for each pass: a case such as "AB\x1b[3" ends inside a sequence, and the rest
    // of it would eat the start of the next pass.
    LocalScreen local;
    // The window must be set before the input, as it decides which rows a line feed or a wrap
    // scrolls.
    local.SetWindow(c.windowTop, c.windowBottom);
    if (split)
      for (char ch : c.input) local.Write(std::string_view(&ch, 1));
    else
      local.Write(c.input);
    EXPECT_EQ(local.Screen().Dump(), expected) << (split ? "byte by byte" : "whole");
    // The count must also match when the input is split, so a bell is neither lost nor rung twice.
    EXPECT_EQ(local.BellCount(), c.bells);
  }
}

// CaseName supplies the test names; gtest wants them unique and made of letters, digits and
// underscores, which a new entry in the table has to respect.
INSTANTIATE_TEST_SUITE_P(Sequences, ConsoleTest, ::testing::ValuesIn(kCases), CaseName);

// Every byte that is not one of the five controls or ESC shows its own glyph.
TEST(ConsoleGlyphs, EveryOtherByteIsAGlyph) {
  // An int, since an 8-bit counter would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    // Bell, backspace, tab, line feed, carriage return and ESC act instead of showing a glyph,
    // which leaves 250 bytes to check.
    if (b == 7 || b == 8 || b == 9 || b == 10 || b == 13 || b == 27) continue;
    LocalScreen local;
    // Red makes the written cell differ from an untouched one. Without it the space, byte 32,
    // would pass even if nothing were written, because a blank cell is a space in 0x07.
    local.Write("\x1b[31m");
    // Built with a length, so byte 0 is sent as well; as a C string it would be empty.
    local.Write(std::string(1, static_cast<char>(b)));
    EXPECT_EQ(local.ReadCell(1, 1), (Cell{static_cast<uint8_t>(b), 0x04})) << "byte " << b;
    // One step to the right rules out a byte that is drawn but doesn't advance, or is drawn twice.
    EXPECT_EQ(local.Screen().cursorColumn, 2) << "byte " << b;
  }
}

// The colour set directly (QuickBASIC's COLOR) is what a later SGR builds on.
TEST(ConsoleColour, SgrStartsFromAttributeSetDirectly) {
  LocalScreen local;
  local.Write("\x1b[7m");
  // 14 on 1 is 0x1E. It also ends the reverse set before it: otherwise the next SGR would swap the
  // two colours again.
  local.SetColour(14, 1);
  local.Write("\x1b[5mX");
  // Blink adds 0x80 to 0x1E, which gives 0x9E.
  EXPECT_EQ(local.ReadCell(1, 1), (Cell{'X', 0x9E}));
}

}  // namespace
}  // namespace lintel::platform
