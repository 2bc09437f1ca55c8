// ShowFile on real files in a temporary node directory, with a scripted
// line: what is displayable of a file, art as drawn and as plain text, the
// tracked cursor after it, and the more question between screens.
#include "lintel/file_display.h"

#include "door/base/door_error.h"
#include "tests/support/dropfile_support.h"
#include "tests/support/screen_test_support.h"

namespace lintel::testing {
namespace {

// Builds a SAUCE record of the standard 128 bytes: 7 for the tag and version, 97 spaces, one byte
// for the number of comment lines at offset 104, and 23 zero bytes. The count goes in as a raw
// byte, not a digit, so Sauce(1) announces one comment line.
std::string Sauce(int comments) {
  std::string record = "SAUCE00" + std::string(97, ' ');
  record.push_back(static_cast<char>(comments));
  record += std::string(23, '\0');
  return record;
}

TEST(DisplayableText, CtrlZAndSauceAreLeftOff) {
  // The comment block is 5 bytes of "COMNT" and 64 for its single line, so Sauce(1) must take 69
  // bytes off before the record. The last case has the tag but not 128 bytes, and stays whole. In
  // "abc\x1axyz" the x ends the hex escape; a digit or a letter from a to f there would be read as
  // part of it.
  const struct {
    const char* name;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain text", "abc\r\n", "abc\r\n"},
      {"cut at Ctrl-Z", "abc\x1axyz", "abc"},
      {"Ctrl-Z then SAUCE", "art\x1a" + Sauce(0), "art"},
      {"SAUCE with no Ctrl-Z", "art" + Sauce(0), "art"},
      {"SAUCE with a comment block", "art" + std::string("COMNT") + std::string(64, 'c') + Sauce(1),
       "art"},
      {"too short for SAUCE", "SAUCE00", "SAUCE00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DisplayableText(c.bytes), c.shown);
  }
}

class FileDisplayTest : public NodeDirTest {
 protected:
  void SetUp() override {
    NodeDirTest::SetUp();
    fake().line.Open(1, 0, 8, 0, 0, 2);
    // The flags hold -1 for on and 0 for off: this is a caller with ANSI and colour, and the plain
    // test sets ansiDetected back to 0.
    DoorState& s = state();
    s.ansiDetected = -1;
    s.colorEnabled = -1;
    s.localDisplay = -1;
    s.crlf = "\r\n";
    s.cursorRow = 1;
    s.cursorColumn = 1;
    // The time accounting as start-up leaves it: 60 minutes from 10:20.
    s.minutesLeftAtStart = 60;
    s.minutesLeft = 60;
    // Minutes since midnight: 10 * 60 + 20 = 620.
    s.startMinute = 620;
    s.keyboardTimeout = 240;
  }
  std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
  }
};

TEST_F(FileDisplayTest, ArtIsDrawnAndTheCursorFollowsIt) {
  Put("WELCOME.ANS", "\x1b[2J\x1b[1;31mRed\r\n\x1b[0;32mGreen!\x1a" + Sauce(0));
  EXPECT_EQ(ShowFile(door(), DosPath("WELCOME.ANS")), DisplayEnd::Shown);
  // The closing reset is not in the file: the art ends in green, and ShowFile adds ESC[0m so that
  // later text doesn't take on its colour. Ctrl-Z and the SAUCE record are not sent.
  EXPECT_EQ(fake().line.sent, "\x1b[2J\x1b[1;31mRed\r\n\x1b[0;32mGreen!\x1b[0m");
  EXPECT_EQ(LocalText(fake().local, 1, 1, 3), "Red");
  // Bold gives 8 and red 4, hence 12; the mask drops background and blink.
  EXPECT_EQ(fake().local.ReadCell(1, 1).attr & 15, 12) << "bright red, as drawn";
  // ESC[2J homes the cursor, CR LF moves it to row 2, and the six characters of "Green!" take it
  // from column 1 to 7.
  EXPECT_EQ(state().cursorRow, 2);
  EXPECT_EQ(state().cursorColumn, 7);
}

TEST_F(FileDisplayTest, APlainCallerGetsTheTextWithoutSequences) {
  state().ansiDetected = 0;
  // The bare LF must arrive as CR LF, and the cursor move to row 10 is dropped, not turned into
  // spaces or lines.
  Put("WELCOME.ANS", "\x1b[1;31mRed\x1b[0m\n\x1b[10;5HLF only\r\n");
  ShowFile(door(), DosPath("WELCOME.ANS"));
  EXPECT_EQ(fake().line.sent, "Red\r\nLF only\r\n");
}

TEST_F(FileDisplayTest, MoreBetweenScreens) {
  struct MoreCase {
    const char* name;
    std::string answers;
    DisplayEnd end;
    int lastLine;
  };
  const MoreCase cases[] = {
      {"continue, then quit", "cq", DisplayEnd::Quit, 18},
      {"ENTER continues each screen", "\r\r\r", DisplayEnd::Shown, 30},
      {"non-stop", "n", DisplayEnd::Shown, 30},
  };
  Put("NEWS.ASC", Lines(30));
  for (const MoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    fake().line.sent.clear();
    // Keys a case left unread would otherwise answer the next case's questions.
    fake().line.incoming.clear();
    fake().line.Type(c.answers);
    EXPECT_EQ(ShowFile(door(), DosPath("NEWS.ASC"), {.screenRows = 10}), c.end);
    const std::string& sent = fake().line.sent;
    EXPECT_NE(sent.find("line " + std::to_string(c.lastLine) + "\r\n"), std::string::npos);
    EXPECT_EQ(sent.find("line " + std::to_string(c.lastLine + 1) + "\r\n"), std::string::npos);
  }
  fake().line.sent.clear();
  ShowFile(door(), DosPath("NEWS.ASC"), {.more = false});
  EXPECT_EQ(fake().line.sent.find("More"), std::string::npos);
}

TEST_F(FileDisplayTest, AMissingFileIsNamed) {
  try {
    ShowFile(door(), DosPath("NONE.ANS"));
    // FAIL records the failure and returns from the test, so the handler below sees just what
    // ShowFile throws.
    FAIL() << "no error";
  } catch (const DoorError& e) {
    EXPECT_EQ(e.errNumber, kFileNotFound);
    EXPECT_NE(e.detail.find("NONE.ANS"), std::string::npos) << e.detail;
    EXPECT_EQ(e.errLine, 1400);
  }
}

}  // namespace
}  // namespace lintel::testing
