// The questions on a scripted line: which keys answer, that nothing else
// is echoed, and what is left on the caller's screen afterwards.
#include "lintel/questions.h"

#include "tests/support/door_fixture.h"
#include "tests/support/screen_test_support.h"

namespace lintel::testing {
namespace {

class QuestionsTest : public DoorTest {};

TEST_F(QuestionsTest, YesOrNoWithADefault) {
  struct YesNoCase {
    const char* name;
    std::string typed;
    bool defaultYes;
    bool answer;
  };
  // In the last case x, q, Up and DEL are read and dropped before Y answers. Up must be taken as
  // one key, or its parts would count as typed characters.
  const YesNoCase cases[] = {
      {"y", "y", false, true},
      {"capital N", "N", true, false},
      {"ENTER takes a yes default", "\r", true, true},
      {"ENTER takes a no default", "\r", false, false},
      {"other keys are passed over", "xq\x1b[A\x7fY", false, true},
  };
  for (const YesNoCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.line.sent.clear();
    f.line.Type(c.typed);
    EXPECT_EQ(AskYesNo(door, "Save it?", c.defaultYes), c.answer);
    // The capital letter in the prompt marks the answer ENTER gives.
    EXPECT_NE(f.line.sent.find(c.defaultYes ? "Save it? (Y/n) " : "Save it? (y/N) "),
              std::string::npos);
    // The answer is shown as a whole word whichever key gave it, ENTER included. The prompt holds
    // neither "Yes" nor "No", so a match can't come from there.
    EXPECT_NE(f.line.sent.find(c.answer ? "Yes" : "No"), std::string::npos);
    // Neither letter occurs in the prompt or the answers, so finding one means an echo.
    for (char ignored : std::string("xq")) {
      EXPECT_EQ(f.line.sent.find(ignored), std::string::npos) << "no echo of " << ignored;
    }
    EXPECT_TRUE(f.line.sent.ends_with("\r\n"));
  }
}

TEST_F(QuestionsTest, HotKeysFromTheAllowedSetOnly) {
  struct HotKeyCase {
    const char* name;
    std::string typed;
    // 0 means ENTER is no answer.
    char enterKey;
    char key;
  };
  // "zb" passes over z and returns 'B', the key as listed, not as typed.
  const HotKeyCase cases[] = {
      {"a listed key in the other case", "zb", 0, 'B'},
      {"ENTER without an ENTER key is passed over", "\rq", 0, 'Q'},
      {"ENTER with one", "\r", 'A', 'A'},
      {"a digit", "9", 0, '9'},
  };
  for (const HotKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.line.sent.clear();
    f.line.Type(c.typed);
    EXPECT_EQ(AskHotKey(door, "(A)dd (B)rowse (Q)uit (9)? ", "ABQ9", c.enterKey), c.key);
    // The prompt has no z either, so this catches an echo of the refused key.
    EXPECT_EQ(f.line.sent.find('z'), std::string::npos);
  }
}

TEST_F(QuestionsTest, PauseIsErasedForAnsiAndEndsThePlainLine) {
  // A start away from column 1 shows that the prompt is erased where it stood and the cursor put
  // back there.
  f.state.cursorRow = 7;
  f.state.cursorColumn = 3;
  f.line.Type("x");
  Pause(door);
  EXPECT_EQ(LocalText(f.local, 7, 3, 10), std::string(10, ' ')) << "the prompt is erased";
  EXPECT_EQ(f.state.cursorRow, 7);
  EXPECT_EQ(f.state.cursorColumn, 3);

  // Without ANSI nothing is erased: the prompt stays and its line is ended.
  f.state.ansiDetected = 0;
  f.line.sent.clear();
  f.line.Type("\r");
  Pause(door, "Any key");
  EXPECT_EQ(f.line.sent, "Any key\r\n");
}

TEST_F(QuestionsTest, MoreAnswers) {
  struct MoreCase {
    const char* name;
    std::string typed;
    MoreAnswer answer;
  };
  // In the last case x and Down give no answer, and the question goes on waiting until Q.
  const MoreCase cases[] = {
      {"ENTER continues", "\r", MoreAnswer::Continue},
      {"c continues", "c", MoreAnswer::Continue},
      {"n is non-stop", "n", MoreAnswer::NonStop},
      {"Q quits, after keys of no use", "x\x1b[BQ", MoreAnswer::Quit},
  };
  for (const MoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.line.Type(c.typed);
    EXPECT_EQ(AskMore(door), c.answer);
  }
}

}  // namespace
}  // namespace lintel::testing
