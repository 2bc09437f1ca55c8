// The ENTER prompt and the ANSI probe with a scripted line.
#include "door/prompts.h"

#include "tests/support/door_fixture.h"

namespace lintel::testing {
namespace {

class PromptsTest : public DoorTest {};

TEST_F(PromptsTest, AnsiPromptIsErasedAndTheCursorComesBack) {
  f.state.cursorRow = 5;
  f.state.cursorColumn = 7;
  // A key other than ENTER ends the prompt as well.
  f.line.Type("x");
  PressEnterPrompt(door);
  // The escape sequence moves the caller's cursor to row 23, column 1, where the prompt is drawn
  // whatever row the text had reached.
  EXPECT_NE(f.line.sent.find("\x1b[23;1f"), std::string::npos);
  EXPECT_NE(f.line.sent.find("ENTER"), std::string::npos);
  EXPECT_EQ(f.state.cursorRow, 23) << "the remembered position is row 23, column 1";
  EXPECT_EQ(f.state.cursorColumn, 1);
  EXPECT_EQ(f.local.ReadCell(23, 30).ch, ' ') << "the prompt is gone";
  EXPECT_EQ(f.state.noNewLineOnce, 0);
}

TEST_F(PromptsTest, OnRowTwentyThreeTheTextScrollsFirst) {
  f.state.cursorRow = 23;
  f.line.Type("\r");
  PressEnterPrompt(door);
  // NewLines on row 23 sends the extra CR LF that scrolls the caller's screen.
  EXPECT_EQ(f.line.sent.rfind("\r\n\r\n", 0), 0u) << f.line.sent;
}

TEST_F(PromptsTest, PlainPromptScrollsAwayWithOneLineEnd) {
  f.state.ansiDetected = 0;
  f.state.cursorRow = 5;
  f.line.Type("\r");
  PressEnterPrompt(door);
  // The text has 25 characters, and 27 blanks before it centre it on 80 columns.
  const std::string plain = std::string(27, ' ') + "Press <ENTER> to Continue";
  // The prompt's own line end on row 23 scrolls (two CR LF); the caller's
  // carriage return adds none.
  EXPECT_TRUE(f.line.sent.ends_with(plain + "\r\n\r\n")) << f.line.sent;
  EXPECT_EQ(f.line.sent.find('\x1b'), std::string::npos)
      << "no escape sequence for a plain caller: " << f.line.sent;
}

struct ProbeCase {
  const char* name;
  std::string reply;
  // A bracket is all the probe needs: "xy[" counts as a yes, while "12;40R" does not, although it
  // looks like the rest of a position reply.
  int16_t before;
  // -1 is yes and 0 is no. The probe only ever turns the value to yes in these rows: silence
  // leaves an earlier -1 as it was.
  int16_t after;
};

TEST_F(PromptsTest, ProbeLooksForABracket) {
  const ProbeCase cases[] = {
      {"a cursor position reply", "\x1b[12;40R", 0, -1},
      {"a bracket after other bytes", "xy[", 0, -1},
      {"no bracket", "12;40R", 0, 0},
      {"no reply at all", "", 0, 0},
      {"no reply keeps a drop file's yes", "", -1, -1},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.line.sent.clear();
    f.line.incoming.clear();
    f.state.ansiDetected = c.before;
    // The reply is queued only when the request goes out, as a terminal would do it, and not
    // before DetectAnsi starts.
    f.line.onSend = [&c](platform::FakeLine& line, std::string_view text) {
      if (text == "\x1b[6n") line.Type(c.reply);
    };
    DetectAnsi(door);
    EXPECT_EQ(f.state.ansiDetected, c.after);
    EXPECT_EQ(f.line.sent, " \x1b[6n");
    EXPECT_TRUE(f.line.incoming.empty()) << "the reply is not left to be read as keys";
  }
}

TEST_F(PromptsTest, LocalCallIsAnsiWithoutAnyBytes) {
  f.state.localMode = 1;
  f.state.ansiDetected = 0;
  DetectAnsi(door);
  EXPECT_EQ(f.state.ansiDetected, -1);
  // A local call has no terminal at the far end to ask, so the answer is set to yes and nothing is
  // sent.
  EXPECT_EQ(f.line.sent, "");
}

TEST_F(PromptsTest, ProbeWithTheCarrierGoneEndsTheDoor) {
  // With no caller left, silence must not pass for a plain terminal: the probe ends the door
  // instead of returning.
  f.line.carrier = false;
  EXPECT_TRUE(Ends([&] { DetectAnsi(door); }));
}

}  // namespace
}  // namespace lintel::testing
