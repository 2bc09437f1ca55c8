// The line editor on a scripted line: the editing keys in every form a
// terminal sends them, the field's limits, the drawn field on the local
// screen, and a caller without ANSI, who edits as GetInput does.
#include "lintel/line_editor.h"

#include "tests/support/door_fixture.h"
#include "tests/support/screen_test_support.h"

namespace lintel::testing {
namespace {

class LineEditorTest : public DoorTest {};

// These are std::string so that + can join them to literals in the tables. End has the ESC O form
// and the others the ESC [ form, so both are exercised.
const std::string kLeft = "\x1b[D", kRight = "\x1b[C", kHome = "\x1b[H", kEnd = "\x1bOF",
                  kDelete = "\x1b[3~";

TEST_F(LineEditorTest, EditingKeys) {
  struct EditCase {
    const char* name;
    std::string start;
    int16_t length;
    std::string typed;
    InputEnd end;
    std::string text;
  };
  // The cursor starts after the start text, which is why "ab" and a typed c give "abc". In the
  // insert case two Lefts from the end of "abc" put it on b, and X goes in there: "aXbc". With one
  // Left it is on c, and DEL takes the b before it: "ac". The doorway form of Down is a zero byte
  // and a P, so its string needs an explicit length or it would end at the zero.
  const EditCase cases[] = {
      {"typing and ENTER", "", 10, "Hi Paul\r", InputEnd::Enter, "Hi Paul"},
      {"insert after moving left", "", 10, "abc" + kLeft + kLeft + "X\r", InputEnd::Enter, "aXbc"},
      {"DEL erases before the cursor", "", 10, "abc" + kLeft + "\x7f\r", InputEnd::Enter, "ac"},
      {"Delete erases under the cursor", "", 10, "abc" + kHome + kDelete + "\r", InputEnd::Enter,
       "bc"},
      {"Home and End", "mid", 10, kHome + "<" + kEnd + ">\r", InputEnd::Enter, "<mid>"},
      {"Right stops at the end", "ab", 10, kRight + kRight + "c\r", InputEnd::Enter, "abc"},
      {"Left stops at the start", "ab", 10, kLeft + kLeft + kLeft + "x\r", InputEnd::Enter, "xab"},
      {"the field's length is the limit", "", 3, "abcdef\r", InputEnd::Enter, "abc"},
      {"the start text is cut to the length", "toolong", 4, "\r", InputEnd::Enter, "tool"},
      {"backspace at the start does nothing", "ab", 10, kHome + "\b\r", InputEnd::Enter, "ab"},
      {"Up ends with the text kept", "ab", 10, "c\x1b[A", InputEnd::Up, "abc"},
      {"Down too, doorway form", "", 10, std::string("x\0P", 3), InputEnd::Down, "x"},
      {"CP437 letters", "", 10, "caf\x82\r", InputEnd::Enter, "caf\x82"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Bytes left unread by a failed case must not be typed into the next one.
    f.line.incoming.clear();
    f.line.Type(c.typed);
    const EditResult r =
        EditLine(door, {.row = 5, .column = 10, .length = c.length, .text = c.start});
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.text, c.text);
    // The cases share one field on the screen, so the check reads as many cells as the text has
    // and no padding.
    EXPECT_EQ(LocalText(f.local, 5, 10, static_cast<int>(c.text.size())), c.text);
  }
}

TEST_F(LineEditorTest, TheFieldIsDrawnInItsColoursAndTheCursorFollows) {
  f.line.Type("abcd" + kLeft + kLeft);
  // Up ends the edit while the cursor is still inside the text, and with lineEnd off it stays on
  // row 3.
  f.line.Type("\x1b[A");
  EditLine(
      door,
      {.row = 3, .column = 20, .length = 6, .foreground = 14, .background = 4, .lineEnd = false});
  // The field covers columns 20 to 25: four letters and two blanks. The seventh cell read is the
  // first one beyond it, and the two attribute checks look at either side of that edge.
  EXPECT_EQ(LocalText(f.local, 3, 20, 7), "abcd   ");
  EXPECT_EQ(f.local.ReadCell(3, 25).attr, platform::MakeAttribute(14, 4)) << "the field's end";
  EXPECT_EQ(f.local.ReadCell(3, 26).attr & 0x70, 0) << "not past the field";
  EXPECT_EQ(f.state.cursorRow, 3);
  // 20 + 4 characters = 24, although the two Lefts had moved the cursor to 22, the column looked
  // for in the bytes sent.
  EXPECT_EQ(f.state.cursorColumn, 24) << "after the text once the edit ends";
  EXPECT_NE(f.line.sent.find("\x1b[3;22f"), std::string::npos) << "the cursor moved left twice";
}

TEST_F(LineEditorTest, TimeOutKeepsTheText) {
  // No ENTER follows, so the time limit has to end the edit.
  f.line.Type("ab");
  const EditResult r = EditLine(door, {.length = 10, .timeLimit = 5});
  EXPECT_EQ(r.end, InputEnd::TimedOut);
  EXPECT_EQ(r.text, "ab");
}

TEST_F(LineEditorTest, PlainCallerTypesAndErasesWithoutSequences) {
  f.state.ansiDetected = 0;
  // Left must be ignored here: if it moved the cursor, c would go in before a and the text would
  // be "ca".
  f.line.Type("ab\x7f" + kLeft + "c\r");
  const EditResult r = EditLine(door, {.length = 10});
  EXPECT_EQ(r.text, "ac");
  // Erasing is backspace, space, backspace: step back, blank the character, step back again. That
  // needs no escape sequence.
  EXPECT_EQ(f.line.sent, "ab\b \bc\r\n");
}

}  // namespace
}  // namespace lintel::testing
