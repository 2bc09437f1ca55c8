// What the caller receives from ShowText, NewLines, ClearScreen and
// ClearToEndOfLine, byte for byte.
#include "screen/display.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/clear.h"
#include "tests/support/case_name.h"
#include "tests/support/screen_test_support.h"

namespace lintel {
namespace {

using casename::CaseName;
using casename::PrintTo;

using testing::ScreenDoor;

// One ShowText call and what it must leave behind. The defaults are grey on black at row 1, column
// 1 with ANSI and colour on, so a case names only what departs from them. Designated initialisers
// must follow the order of the fields, so a new field has to go where the cases using it can still
// name it in order.
struct ShowCase {
  const char* name;
  std::string text;
  int16_t foreground = 7, background = 0, blink = 0, bell = 0;
  int16_t row = 1, column = 1, centre = 0, caseMode = 0;
  // For ansi and colour -1 is on and 0 is off. Without ansi the caller gets bare characters; with
  // only colour off the position sequence and the closing reset are still sent.
  int16_t ansi = -1, colour = -1, rawTextOnce = 0;
  std::string sent;
  // There is no default of use here: a case that leaves it out gets 0, while the expected columns
  // start at 1. The tracked column stops at 80, so 80 characters from column 1 are expected to end
  // at 80 and not 81.
  int16_t columnAfter;
};

// The two lengths lie on either side of the centring limit. Eighty characters are centred and so
// start at column 1 in spite of the column 7 asked for; eighty-one are not centred and start at 7.
// These strings must stay above the table, which copies them while it is initialised.
const std::string k80(80, 'x');
const std::string k81(81, 'x');
// Must stay exactly 20 long: centred it starts at column (80 - 20) / 2 = 30 and leaves the cursor
// at 50.
const std::string k20 = "twenty characters!!!";

// clang-format off
const ShowCase kShowCases[] = {
    {.name = "HelloWorld", .text = "Hello @World@!", .row = 5, .column = 10,
     .sent = "\x1b[5;10f\x1b[0;37;40mHello \x1b[0m\x1b[1;36;40mWorld\x1b[0m\x1b[0;37;40m!\x1b[0m",
     .columnAfter = 22},
    {.name = "HelloWorldWithoutAnsi", .text = "Hello @World@!", .row = 5, .column = 10,
     .ansi = 0, .sent = "Hello World!", .columnAfter = 22},
    {.name = "HelloWorldColourOff", .text = "Hello @World@!", .row = 5, .column = 10,
     .colour = 0, .sent = "\x1b[5;10fHello World!\x1b[0m", .columnAfter = 22},
    {.name = "DimPrefix", .text = "*@dim@",
     .sent = "\x1b[1;1f\x1b[0;37;40m\x1b[0m\x1b[0;36;40mdim\x1b[0m\x1b[0;37;40m\x1b[0m",
     .columnAfter = 4},
    {.name = "BlinkPrefix", .text = "%@x@",
     .sent = "\x1b[1;1f\x1b[0;37;40m\x1b[0m\x1b[1;36;40m\x1b[5;36;40mx\x1b[0m\x1b[0;37;40m\x1b[0m",
     .columnAfter = 2},
    {.name = "BlinkDimPrefix", .text = "%*@x@",
     .sent = "\x1b[1;1f\x1b[0;37;40m\x1b[0m\x1b[5;36;40mx\x1b[0m\x1b[0;37;40m\x1b[0m",
     .columnAfter = 2},
    {.name = "DimBlinkPrefix", .text = "*%@x@",
     .sent = "\x1b[1;1f\x1b[0;37;40m\x1b[0m\x1b[5;36;40mx\x1b[0m\x1b[0;37;40m\x1b[0m",
     .columnAfter = 2},
    {.name = "PrefixesWithoutAnsi", .text = " Press <%}ENTER}> to Continue ", .ansi = 0,
     .sent = " Press <ENTER> to Continue ", .columnAfter = 28},
    {.name = "BlinkNormalColour", .text = "Alert", .foreground = 4, .blink = 1,
     .sent = "\x1b[1;1f\x1b[5;31;40mAlert\x1b[0m", .columnAfter = 6},
    {.name = "BlinkBrightColour", .text = "Hi", .foreground = 12, .blink = 1,
     .sent = "\x1b[1;1f\x1b[1;31;40m\x1b[5;31;40mHi\x1b[0m", .columnAfter = 3},
    {.name = "BlinkCarriesPastSegment", .text = "a@b@c", .blink = 1,
     .sent = "\x1b[1;1f\x1b[5;37;40ma\x1b[0m\x1b[1;36;40mb\x1b[0m\x1b[5;37;40mc\x1b[0m",
     .columnAfter = 4},
    {.name = "TwoSegments", .text = "~a~ ^b^",
     .sent = "\x1b[1;1f\x1b[0;37;40m\x1b[0m\x1b[1;34;40ma\x1b[0m\x1b[0;37;40m \x1b[0m"
             "\x1b[1;31;40mb\x1b[0m\x1b[0;37;40m\x1b[0m",
     .columnAfter = 4},
    {.name = "LoneCodeCharacter", .text = "a@b", .sent = "\x1b[1;1f\x1b[0;37;40ma@b\x1b[0m",
     .columnAfter = 4},
    {.name = "RawTextOnce", .text = "@A@", .rawTextOnce = 1,
     .sent = "\x1b[1;1f\x1b[0;37;40m@A@\x1b[0m", .columnAfter = 4},
    {.name = "RawTextOnceKeepsPrefixes", .text = "5%}*@", .rawTextOnce = 1,
     .sent = "\x1b[1;1f\x1b[0;37;40m5%}*@\x1b[0m", .columnAfter = 6},
    {.name = "Background", .text = "x", .foreground = 15, .background = 4,
     .sent = "\x1b[1;1f\x1b[1;37;41mx\x1b[0m", .columnAfter = 2},
    {.name = "ColoursOutOfRange", .text = "x", .foreground = 20, .background = 9,
     .sent = "\x1b[1;1f\x1b[1;37;40mx\x1b[0m", .columnAfter = 2},
    {.name = "PositionLimited", .text = "x", .row = 30, .column = 90,
     .sent = "\x1b[23;80f\x1b[0;37;40mx\x1b[0m", .columnAfter = 80},
    {.name = "Bell", .text = "x", .bell = 1, .sent = "\x1b[1;1f\x1b[0;37;40mx\x1b[0m\a",
     .columnAfter = 2},
    {.name = "UpperCase", .text = "abc", .caseMode = 1,
     .sent = "\x1b[1;1f\x1b[0;37;40mABC\x1b[0m", .columnAfter = 4},
    {.name = "LowerCase", .text = "ABC", .caseMode = -1,
     .sent = "\x1b[1;1f\x1b[0;37;40mabc\x1b[0m", .columnAfter = 4},
    {.name = "Centre20", .text = k20, .centre = 1,
     .sent = "\x1b[1;30f\x1b[0;37;40m" + k20 + "\x1b[0m", .columnAfter = 50},
    {.name = "Centre80", .text = k80, .column = 7, .centre = 1,
     .sent = "\x1b[1;1f\x1b[0;37;40m" + k80 + "\x1b[0m", .columnAfter = 80},
    {.name = "Centre81NotCentred", .text = k81, .column = 7, .centre = 1,
     .sent = "\x1b[1;7f\x1b[0;37;40m" + k81 + "\x1b[0m", .columnAfter = 80},
    {.name = "CentreOnlyWhenOne", .text = k20, .centre = -1,
     .sent = "\x1b[1;1f\x1b[0;37;40m" + k20 + "\x1b[0m", .columnAfter = 21},
};
// clang-format on

class ShowTextCase : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowTextCase, CallerReceives) {
  const ShowCase& c = GetParam();
  ScreenDoor d;
  // The flags have to be set before the call, since they decide which sequences are sent and
  // whether the code characters count as text.
  d.state.ansiDetected = c.ansi;
  d.state.colorEnabled = c.colour;
  d.state.rawTextOnce = c.rawTextOnce;
  // A copy, because the case is const and ShowText writes the changed letters back into the string
  // it is given when caseMode is not 0.
  std::string text = c.text;
  ShowText(d.door, text, c.foreground, c.background, c.blink, c.bell, c.row, c.column,
           /*newLineAfter=*/0, c.centre, c.caseMode);
  // Compared whole, so empty colour runs count too: "*@dim@" opens in the normal colour and resets
  // it before the first visible letter. The order matters as well: position, colour, text, reset,
  // and the bell last.
  EXPECT_EQ(d.line.sent, c.sent);
  // Code characters take no column. "Hello @World@!" has 14 characters, two of them codes, so from
  // column 10 the cursor ends at 10 + 12 = 22, with or without ANSI.
  EXPECT_EQ(d.state.cursorColumn, c.columnAfter);
  // The flag holds for a single call. A case that sets it to 1 shows it being used up, and the
  // others show that it is not switched on by the call.
  EXPECT_EQ(d.state.rawTextOnce, 0);
}

// The last argument generates the test names, which googletest requires to be unique within the
// suite and made of letters, digits and underscores. Keep that in mind when naming a new case.
INSTANTIATE_TEST_SUITE_P(Texts, ShowTextCase, ::testing::ValuesIn(kShowCases), CaseName);

// The table checks only the bytes sent, from a copy of the text. This one checks the side effect
// on the string itself, which a caller who uses the text again will see.
TEST(ShowText, CaseModeChangesTheCallersText) {
  ScreenDoor d;
  std::string text = "Mixed Case";
  ShowText(d.door, text, 7, 0, /*blink=*/0, /*bell=*/0, /*row=*/0, /*column=*/0, /*newLineAfter=*/0,
           /*centre=*/0, /*caseMode=*/1);
  EXPECT_EQ(text, "MIXED CASE");
}

// The first text covers columns 2 to 4 of row 4, so the second begins at column 5 and leaves the
// cursor at 7.
TEST(ShowText, ZeroRowAndColumnContinueAtTheTrackedCursor) {
  ScreenDoor d;
  ShowText(d.door, "abc", 7, 0, /*blink=*/0, /*bell=*/0, /*row=*/4, /*column=*/2,
           /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
  ShowText(d.door, "de", 7, 0, /*blink=*/0, /*bell=*/0, /*row=*/0, /*column=*/0, /*newLineAfter=*/0,
           /*centre=*/0, /*caseMode=*/0);
  // Continuing still sends a position sequence, here 4;5, so the caller's cursor is set from the
  // tracked one and not assumed to be there already.
  EXPECT_EQ(d.line.sent, "\x1b[4;2f\x1b[0;37;40mabc\x1b[0m\x1b[4;5f\x1b[0;37;40mde\x1b[0m");
  EXPECT_EQ(d.state.cursorColumn, 7);
}

TEST(ShowText, LocalCallSendsNothing) {
  ScreenDoor d;
  d.state.localMode = 1;
  // Bell and line end are both asked for, so that either of them reaching the line would show up
  // as well as the text.
  ShowText(d.door, "Hello", 7, 0, /*blink=*/0, /*bell=*/1, /*row=*/1, /*column=*/1,
           /*newLineAfter=*/1, /*centre=*/0, /*caseMode=*/0);
  EXPECT_EQ(d.line.sent, "");
  // Tracking goes on although nothing is sent: the line end moves row 1 to row 2.
  EXPECT_EQ(d.state.cursorRow, 2);
}

TEST(ShowText, NewLineAfterEndsTheLine) {
  ScreenDoor d;
  ShowText(d.door, "x", 7, 0, /*blink=*/0, /*bell=*/0, /*row=*/3, /*column=*/1, /*newLineAfter=*/1,
           /*centre=*/0, /*caseMode=*/0);
  // The line end follows the colour reset, so the caller's terminal moves on, and scrolls if it
  // must, in its default colours.
  EXPECT_EQ(d.line.sent, "\x1b[3;1f\x1b[0;37;40mx\x1b[0m\r\n");
  EXPECT_EQ(d.state.cursorRow, 4);
  EXPECT_EQ(d.state.cursorColumn, 1);
}

// The line driver writes what one Send gets in one write, so a piece of
// output must never be split over several sends.
class CountingLine : public platform::SerialPort {
 public:
  // Counts calls and not bytes; the content of the output is the concern of the other tests.
  int sends = 0;
  platform::OpenResult Open(int16_t, int16_t, int16_t, int16_t, int32_t, int16_t) override {
    return {};
  }
  void Close() override {}
  void FlushInput() override {}
  int16_t InputWaiting() override { return 0; }
  uint8_t ReadByte() override { return 0; }
  int16_t NoCarrier() override { return 0; }
  void Send(std::string_view) override { ++sends; }
  platform::OpenResult Refresh() override { return {}; }
  // No descriptor to wait on, as nothing real stands behind this line.
  int WaitFd() const override { return -1; }
  bool IsOpen() const override { return true; }
};

TEST(ShowText, SendsItsOutputInOneSend) {
  ScreenDoor d;
  CountingLine line;
  // A second door over the same state and devices, with only the line replaced, so its output is
  // counted here and does not reach d.line.
  Door door(d.state, d.clock, line, d.keyboard, d.local, d.dos, d.carrier);
  // Two coloured segments, plain text between them, blink and bell give many separate pieces;
  // sending any of them by itself would raise the count above one.
  ShowText(door, "a @b@ ^c^ d", 7, 0, /*blink=*/1, /*bell=*/1, /*row=*/5, /*column=*/5,
           /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
  EXPECT_EQ(line.sends, 1);
}

struct NewLinesCase {
  const char* name;
  int16_t row;
  int16_t count;
  // What the state's inputResult holds before the call. A lone carriage return there changes the
  // bottom row: one line end is sent instead of two.
  std::string inputResult;
  std::string sent;
  int16_t rowAfter;
  int16_t columnAfter;
};

// On row 23 each new line costs two line ends unless a lone carriage return came before. From row
// 22, three lines make 1 + 2 + 2 = 5: the first only moves to row 23, the other two are made
// there. The tracked row stays at 23.
const NewLinesCase kNewLinesCases[] = {
    {"OneLine", 5, 1, "", "\r\n", 6, 1},
    {"TwoLines", 5, 2, "", "\r\n\r\n", 7, 1},
    {"BottomRowScrollsTheCaller", 23, 1, "", "\r\n\r\n", 23, 1},
    {"BottomRowAfterLoneCarriageReturn", 23, 1, "\r", "\r\n", 23, 1},
    {"PastBottomRow", 22, 3, "", "\r\n\r\n\r\n\r\n\r\n", 23, 1},
    {"ZeroChangesNothing", 5, 0, "", "", 5, 17},
    {"NegativeChangesNothing", 5, -2, "", "", 5, 17},
};

class NewLinesTest : public ::testing::TestWithParam<NewLinesCase> {};

TEST_P(NewLinesTest, CallerReceives) {
  const NewLinesCase& c = GetParam();
  ScreenDoor d;
  d.state.cursorRow = c.row;
  // A column other than 1, so that a count of 0 or less, which must leave it alone, can be told
  // from one that returns it to the left edge.
  d.state.cursorColumn = 17;
  d.state.inputResult = c.inputResult;
  NewLines(d.door, c.count);
  EXPECT_EQ(d.line.sent, c.sent);
  EXPECT_EQ(d.state.cursorRow, c.rowAfter);
  EXPECT_EQ(d.state.cursorColumn, c.columnAfter);
}

INSTANTIATE_TEST_SUITE_P(Counts, NewLinesTest, ::testing::ValuesIn(kNewLinesCases), CaseName);

struct ClearCase {
  const char* name;
  int16_t background;
  int16_t ansi;
  std::string sent;
};

// In these cases the low three bits of the number pick the background: 12 gives 4, 17 gives 1, 31
// gives 7 and 40 gives 0. The sequence uses the ANSI order, so PC red, 4, becomes 41 and PC blue,
// 1, becomes 44. The colour must precede the erase, since terminals that fill with the current
// background take it from there.
const ClearCase kClearScreenCases[] = {
    {"Red", 12, -1, "\x1b[1;37;41m\x1b[2J"},
    {"FortyIsBlack", 40, -1, "\x1b[1;37;40m\x1b[2J"},
    {"BlueFromTheBlinkRange", 17, -1, "\x1b[1;37;44m\x1b[2J"},
    {"WhiteFromTheTopRange", 31, -1, "\x1b[1;37;47m\x1b[2J"},
    {"Cyan", 3, -1, "\x1b[1;37;46m\x1b[2J"},
    {"WithoutAnsiAFormFeed", 12, 0, "\f"},
};

class ClearScreenTest : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearScreenTest, CallerReceives) {
  const ClearCase& c = GetParam();
  ScreenDoor d;
  d.state.ansiDetected = c.ansi;
  // Away from the corner, so the return to row 1, column 1 is seen to happen, also for the caller
  // who gets only a form feed.
  d.state.cursorRow = 9;
  d.state.cursorColumn = 9;
  ClearScreen(d.door, c.background);
  EXPECT_EQ(d.line.sent, c.sent);
  EXPECT_EQ(d.state.cursorRow, 1);
  EXPECT_EQ(d.state.cursorColumn, 1);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, ClearScreenTest, ::testing::ValuesIn(kClearScreenCases),
                         CaseName);

TEST(ClearToEndOfLine, BottomRowToAnAnsiColourCaller) {
  ScreenDoor d;
  ClearToEndOfLine(d.door, 23, 1, 0);
  // The first part is the position and an empty text in black on black with its reset. The erase
  // then gets its own colour, which must come after that reset or it would be lost.
  EXPECT_EQ(d.line.sent, "\x1b[23;1f\x1b[0;30;40m\x1b[0m\x1b[1;37;40m\x1b[0K");
  EXPECT_EQ(d.state.cursorRow, 23);
  EXPECT_EQ(d.state.cursorColumn, 1);
}

TEST(ClearToEndOfLine, CallerWithoutAnsiGetsNoSequence) {
  ScreenDoor d;
  d.state.ansiDetected = 0;
  ClearToEndOfLine(d.door, 10, 5, 2);
  EXPECT_EQ(d.line.sent, "");
  // The tracked cursor moves to the place asked for even though the caller was sent nothing.
  EXPECT_EQ(d.state.cursorRow, 10);
}

// Rows 1 to 23 are accepted, and column 80 already counts as outside. Each case breaks one limit
// and keeps the other coordinate valid, so a missing check cannot hide behind the other.
TEST(ClearToEndOfLine, OutsideTheTextAreaDoesNothing) {
  // clang-format off
  const struct {
    int16_t row, column;
  } kOutside[] = {{24, 1}, {0, 1}, {5, 80}, {5, 0}};
  // clang-format on
  for (const auto& at : kOutside) {
    ScreenDoor d;
    // A position that matches none of the cases, so any change to the tracked cursor shows.
    d.state.cursorRow = 7;
    d.state.cursorColumn = 8;
    ClearToEndOfLine(d.door, at.row, at.column, 0);
    EXPECT_EQ(d.line.sent, "") << at.row << "," << at.column;
    EXPECT_EQ(d.state.cursorRow, 7);
    EXPECT_EQ(d.state.cursorColumn, 8);
  }
}

}  // namespace
}  // namespace lintel

namespace lintel {
namespace {

// A local call with the sysop's screen on, laid out by ClearScreen.
struct LocalDoor : testing::ScreenDoor {
  LocalDoor() {
    state.localMode = 1;
    state.localDisplay = -1;
  }
};

TEST(ClearScreen, LocalScreenClearedWithTheStatusLinesRedrawn) {
  LocalDoor d;
  d.state.nodeNumber = 3;
  d.state.ansiDetected = 0;  // the local screen gets the sequence all the same
  // Written straight to the screen, past the door, to give the clear something to remove.
  d.local.PutText(10, 10, 0x07, "old");
  ClearScreen(d.door, 12);
  // Colour 12 becomes background 4 with foreground 15, the same bright white on red that the
  // caller's sequence asks for.
  EXPECT_EQ(d.local.ReadCell(10, 10), (platform::Cell{' ', platform::MakeAttribute(15, 4)}));
  EXPECT_EQ(testing::LocalText(d.local, 24, 1, 3), "3 (");
  EXPECT_EQ(d.local.ReadCell(24, 80).attr, platform::MakeAttribute(0, 7));
  // The window ends at row 23, which keeps the status lines below it out of any scrolling.
  EXPECT_EQ(d.local.Screen().windowTop, 1);
  EXPECT_EQ(d.local.Screen().windowBottom, 23);
  EXPECT_EQ(d.local.Screen().cursorRow, 1);
  EXPECT_EQ(d.local.Screen().cursorColumn, 1);
}

// Filling the last row up to its final column could push the window up by one line. The text on
// row 1 is there to show that, as it would be the first to go.
TEST(ClearToEndOfLine, BottomRowDoesNotScrollTheLocalScreen) {
  LocalDoor d;
  ClearScreen(d.door, 0);
  ShowText(d.door, "top line", 7, 0, /*blink=*/0, /*bell=*/0, /*row=*/1, /*column=*/1,
           /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
  ShowText(d.door, "bottom line", 7, 0, /*blink=*/0, /*bell=*/0, /*row=*/23, /*column=*/1,
           /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
  ClearToEndOfLine(d.door, 23, 5, 0);
  EXPECT_EQ(testing::LocalText(d.local, 1, 1, 8), "top line");
  // Clearing starts at column 5 itself: the four letters before it stay and the other seven become
  // blanks.
  EXPECT_EQ(testing::LocalText(d.local, 23, 1, 11), "bott       ");
  EXPECT_EQ(d.local.Screen().cursorRow, 23);
  EXPECT_EQ(d.local.Screen().cursorColumn, 5);
}

TEST(ShowText, LocalScreenShowsTheTextAtTheTrackedPosition) {
  LocalDoor d;
  ClearScreen(d.door, 0);
  ShowText(d.door, "Hello @World@!", 7, 0, /*blink=*/0, /*bell=*/1, /*row=*/5, /*column=*/10,
           /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
  EXPECT_EQ(testing::LocalText(d.local, 5, 10, 12), "Hello World!");
  EXPECT_EQ(d.local.ReadCell(5, 10).attr, platform::MakeAttribute(7, 0));
  // The segment starts at 10 + 6 = 16 in light cyan, 11, and ends at column 20; the "!" at 21 is
  // back in the colour of the call.
  EXPECT_EQ(d.local.ReadCell(5, 16).attr, platform::MakeAttribute(11, 0));
  EXPECT_EQ(d.local.ReadCell(5, 21).attr, platform::MakeAttribute(7, 0));
  EXPECT_EQ(d.local.BellCount(), 0);  // the bell is the caller's alone
  // After the call the screen's current attribute is bright white on black, not the grey the text
  // was shown in.
  EXPECT_EQ(d.local.Screen().attribute, platform::MakeAttribute(15, 0));
}

}  // namespace
}  // namespace lintel
