// Show with named options against ShowText's positional form, and the
// formatted forms: placeholders filled, arguments never read for colour
// codes, each run in the colour of the place it fills.
#include "lintel/output.h"

#include "screen/display.h"
#include "tests/support/door_fixture.h"
#include "tests/support/screen_test_support.h"

namespace lintel::testing {
namespace {

class OutputTest : public DoorTest {
 protected:
  std::string Row(int row) { return LocalText(f.local, row, 1, 40); }
  // The low four bits are the foreground with its intensity; background and blink are masked off.
  int Colour(int row, int column) { return f.local.ReadCell(row, column).attr & 15; }
};

// Each option reaches the caller exactly as ShowText's own argument does.
TEST_F(OutputTest, OptionsAreShowTextsArguments) {
  struct OptionCase {
    const char* name;
    TextOptions options;
    // The values ShowText should get for the options: switches become 0 or 1, and caseMode is 1
    // for upper case, -1 for lower, 0 for unchanged. Colours are not listed, since the test passes
    // them on from the options.
    int16_t blink, bell, row, column, newLineAfter, centre, caseMode;
  };
  const OptionCase cases[] = {
      {"defaults", {}, 0, 0, 0, 0, 0, 0, 0},
      {"colours and position",
       {.foreground = 12, .background = 1, .row = 5, .column = 10},
       0,
       0,
       5,
       10,
       0,
       0,
       0},
      {"blink and bell", {.blink = true, .bell = true}, 1, 1, 0, 0, 0, 0, 0},
      {"centred with a line end",
       {.row = 23, .centre = true, .lineEnd = true},
       0,
       0,
       23,
       0,
       1,
       1,
       0},
      {"upper case", {.textCase = TextCase::Upper}, 0, 0, 0, 0, 0, 0, 1},
      {"lower case", {.textCase = TextCase::Lower}, 0, 0, 0, 0, 0, 0, -1},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.line.sent.clear();
    // Both calls must start from the same tracked cursor, as the first one moves it and the bytes
    // sent can depend on where it stands.
    f.state.cursorRow = f.state.cursorColumn = 1;
    Show(door, "Hello @World@!", c.options);
    const std::string viaOptions = f.line.sent;
    f.line.sent.clear();
    f.state.cursorRow = f.state.cursorColumn = 1;
    ShowText(door, std::string("Hello @World@!"), c.options.foreground, c.options.background,
             c.blink, c.bell, c.row, c.column, c.newLineAfter, c.centre, c.caseMode);
    EXPECT_EQ(viaOptions, f.line.sent);
  }
}

TEST_F(OutputTest, ColourCodesOffShowsTheTextAsItStands) {
  Show(door, "@A@ 50%", {.row = 2, .column = 1, .colourCodes = false});
  EXPECT_EQ(Row(2).substr(0, 7), "@A@ 50%");
  // The raw-text flag must be back at 0, or it would carry over to a later text.
  EXPECT_EQ(f.state.rawTextOnce, 0);
}

TEST_F(OutputTest, FormatFillsPlaceholdersInOrder) {
  struct FormatCase {
    const char* name;
    const char* format;
    std::string expected;
  };
  // Every case gets the same two arguments, "JOHN" and 42. A third placeholder finds none left and
  // stays as "{}"; a format without placeholders leaves both unused.
  const FormatCase cases[] = {
      {"text and a number", "{} has {} minutes", "JOHN has 42 minutes"},
      {"a placeholder with no argument left stays", "{}{}{}", "JOHN42{}"},
      {"other braces are left alone", "{x} {", "{x} {"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Format(c.format, "JOHN", 42), c.expected);
  }
}

// The format's codes colour the place an argument fills; the argument's
// own code characters are shown, never read.
TEST_F(OutputTest, FormattedArgumentsAreRawTextInTheFormatsColours) {
  struct FormattedCase {
    const char* name;
    const char* format;
    std::string argument;
    std::string shown;
    std::vector<std::pair<int, int>> colours;  // column, PC colour
  };
  // Codes take no column: in "Hi @{}@!" the name starts at column 4, and with "Ann" the ! lands on
  // 7. The argument "^x^ %}" fills columns 4 to 9, its code characters included, so the ! moves to
  // 10. In the nested case { opens colour 14, the ^ pair gives x colour 12, and b is back in 14,
  // not in the default 7.
  const FormattedCase cases[] = {
      {"a name in light cyan", "Hi @{}@!", "Ann", "Hi Ann!", {{1, 7}, {4, 11}, {7, 7}}},
      {"an argument with codes of its own",
       "Hi @{}@!",
       "^x^ %}",
       "Hi ^x^ %}!",
       {{4, 11}, {9, 11}, {10, 7}}},
      {"a dim segment", "*^{}^ ok", "red", "red ok", {{1, 4}, {5, 7}}},
      {"an unpaired code is shown", "50@ {}", "%", "50@ %", {{1, 7}}},
      {"nested segments return to the outer colour",
       "{a ^{}^ b{",
       "x",
       "a x b",
       {{1, 14}, {3, 12}, {5, 14}}},
  };
  for (const FormattedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFormatted(door, {.row = 3, .column = 1}, c.format, c.argument);
    EXPECT_EQ(Row(3).substr(0, c.shown.size()), c.shown);
    for (auto [column, colour] : c.colours) EXPECT_EQ(Colour(3, column), colour) << column;
    // Blanks the start of row 3 in colour 7 on 0, so that text and colours from this case can't
    // satisfy the next one's checks.
    ShowText(door, std::string(40, ' '), 7, 0, 0, 0, 3, 1, 0, 0, 0);
  }
}

TEST_F(OutputTest, FormattedCentringCountsWhatTheCallerSees) {
  // The ~ pair must be left out of the length: counted in, it would make 17 characters and start
  // the text at column 31.
  ShowFormatted(door, {.row = 4, .centre = true, .lineEnd = true}, "~{}~ is {} long", "ABCD", 20);
  // "ABCD is 20 long" is 15 characters: column (80 - 15) / 2 = 32.
  EXPECT_EQ(LocalText(f.local, 4, 32, 15), "ABCD is 20 long");
  // The line end takes the cursor from row 4 to the start of row 5.
  EXPECT_EQ(f.state.cursorRow, 5);
  EXPECT_EQ(f.state.cursorColumn, 1);
}

TEST_F(OutputTest, FormattedToAPlainCallerIsTheTextAlone) {
  f.state.ansiDetected = 0;
  // The format's @ pair vanishes, while the ~ characters are part of the argument and reach the
  // caller, although ~ is a code in a format.
  ShowFormatted(door, {.lineEnd = true}, "Hi @{}@, {} left", "~Ann~", 3);
  EXPECT_EQ(f.line.sent, "Hi ~Ann~, 3 left\r\n");
}

}  // namespace
}  // namespace lintel::testing
