// The sysop's keys, chat and the display toggle, with a scripted keyboard.
#include "door/sysop_keys.h"

#include "door/input.h"
#include "tests/support/door_fixture.h"

namespace lintel::testing {
namespace {

// Drives GetInput with keys queued on a scripted keyboard and checks what the sysop's keys do
// along the way. Keys are handled inside GetInput while it waits for the caller's answer, so a
// script normally closes with a key that completes the input, and the effects are read afterwards
// from the door's state, the local screen and the text sent to the caller. Where a key or the
// clock ends the call, the test expects that end instead. Chat tests time their keys on the fake
// clock, so no real time has to pass.
constexpr int kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kHome = 0x47;
constexpr int kF3 = 0x3D, kF4 = 0x3E, kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
constexpr int kAltX = 0x2D, kAltN = 0x31;

class SysopKeysTest : public DoorTest {
 protected:
  // Presses the keys, then a carriage return that ends the input.
  void Keys(std::initializer_list<int> scans) {
    for (int scan : scans) keyboard.PressScan(scan);
    // GetInput needs an answer to return; the sysop's keys alone do not give it one.
    keyboard.Press("\r");
    GetInput(door, 0, 0, 10, 0);
  }
};

TEST_F(SysopKeysTest, TimeAndLevelKeys) {
  Keys({kUp, kUp, kDown});
  // Up takes 5 from the adjustment and down adds 5: -5 - 5 + 5 = -5. A negative value means more
  // time for the caller.
  EXPECT_EQ(f.state.minutesAdjust, -5);
  f.state.securityLevel = 1;
  Keys({kLeft, kLeft, kLeft});
  EXPECT_EQ(f.state.securityLevel, -2) << "no lower bound";
  Keys({kRight});
  // The level carries over from the keys before: 1 - 3 = -2, then one up to -1.
  EXPECT_EQ(f.state.securityLevel, -1);
}

TEST_F(SysopKeysTest, DownUntilTimeExpires) {
  f.state.minutesLeftAtStart = 12;
  // Three steps of 5 take 15 minutes from a caller who has 12, while two would still leave 2. No
  // carriage return follows, because the call has to end inside GetInput.
  for (int i = 0; i < 3; ++i) keyboard.PressScan(kDown);
  EXPECT_TRUE(Ends([&] { GetInput(door, 0, 0, 10, 0); }));
  EXPECT_NE(f.line.sent.find("Sorry, but your time has expired!"), std::string::npos);
}

struct ToggleCase {
  const char* name;
  int scan;
  // A pointer to member, so that one loop can set and check a different field for each key.
  int16_t DoorState::*field;
  int16_t before;
  int16_t after;
};

TEST_F(SysopKeysTest, MarksToggleAndShowTheHelpLine) {
  // Marks are 0 and -1. The row starting at 1 pins the rule: it becomes -1, where a bitwise NOT
  // would give -2 and a plain test for zero would give 0.
  const ToggleCase cases[] = {
      {"F3 on", kF3, &DoorState::printerOn, 0, -1},
      {"F3 off", kF3, &DoorState::printerOn, -1, 0},
      {"F3 on a value of 1", kF3, &DoorState::printerOn, 1, -1},
      {"F4", kF4, &DoorState::pageBell, 0, -1},
      {"F7", kF7, &DoorState::callerAlarm, -1, 0},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each row, because the rows share one door and the earlier ones leave their marks
    // behind.
    f.state.*c.field = c.before;
    Keys({c.scan});
    EXPECT_EQ(f.state.*c.field, c.after);
    EXPECT_EQ(f.state.helpLineShown, 1);
    EXPECT_EQ(f.local.ReadCell(25, 3).ch, 'F') << "the help line is on row 25";
  }
}

TEST_F(SysopKeysTest, HomeShowsAndHidesTheHelp) {
  Keys({kHome});
  EXPECT_EQ(f.state.helpLineShown, 1);
  Keys({kHome});
  EXPECT_EQ(f.state.helpLineShown, 0);
}

struct MarkCase {
  const char* name;
  int16_t kind;
  std::vector<int> scans;
  const char* flag;
};

TEST_F(SysopKeysTest, SysopMarksOfThePcboardFormats) {
  // The last mark wins, so X replaces N. Taking a mark back leaves one blank and not the empty
  // text the row began with, which is how the second row differs from a key that was ignored.
  const MarkCase cases[] = {
      {"Alt-X marks an exit", PcboardSys, {kAltX}, "X"},
      {"Alt-X twice restores a blank", PcboardSys, {kAltX, kAltX}, " "},
      {"Alt-X after Alt-N leaves X", UsersSys, {kAltN, kAltX}, "X"},
      {"Alt-N", UsersSys, {kAltN}, "N"},
      {"DOOR.SYS keeps the flag", DoorSys, {kAltX}, ""},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.state.dropFileKind = c.kind;
    f.state.sysopFlagText = "";
    // Pressed one by one, since Keys takes an initializer list and that cannot be built from a
    // vector.
    for (int scan : c.scans) keyboard.PressScan(scan);
    keyboard.Press("\r");
    GetInput(door, 0, 0, 10, 0);
    EXPECT_EQ(f.state.sysopFlagText, c.flag);
  }
}

TEST_F(SysopKeysTest, EscapeOutsideChatAndSysopUpperH) {
  keyboard.Press("\x1b");
  keyboard.Press("H");
  keyboard.Press("\r");
  GetInput(door, 0, 0, 10, 0);
  // The exact match also shows that the Escape left nothing in the answer.
  EXPECT_EQ(f.state.inputResult, "H") << "only the caller's H is an arrow";
}

TEST_F(SysopKeysTest, F8EndsWithTheClosingLines) {
  // F8 ends the door from within GetInput, so the carriage return that Keys adds is not what
  // finishes it.
  EXPECT_TRUE(Ends([&] { Keys({kF8}); }));
  EXPECT_NE(f.line.sent.find("Thank you for using "), std::string::npos);
  EXPECT_NE(f.line.sent.find("TEST BBS"), std::string::npos);
}

TEST_F(SysopKeysTest, F9TurnsTheLocalDisplayOffAndOn) {
  Keys({kF9});
  EXPECT_EQ(f.state.localDisplay, 0);
  EXPECT_FALSE(f.local.Screen().cursorVisible);
  EXPECT_EQ(f.local.ReadCell(24, 1).attr, 0x07) << "the status bar is gone";
  f.line.Type("x");
  // Pressed a second later, so that the caller's x is taken and echoed before the input ends.
  keyboard.PressAt(Now() + 1000, "\r");
  GetInput(door, 0, 0, 10, 0);
  EXPECT_NE(f.line.sent.find('x'), std::string::npos) << "the caller still gets the echo";
  Keys({kF9});
  EXPECT_EQ(f.state.localDisplay, -1);
  // The bar has to be drawn again when the display returns, not just the flag set back.
  EXPECT_EQ(f.local.ReadCell(24, 79).attr, platform::MakeAttribute(0, 7));
}

TEST_F(SysopKeysTest, ChatGivesBackTheMinutesThatBegan) {
  struct ChatCase {
    const char* name;
    int startSecond;  // of 10:00
    int lastsMs;
    int16_t givenBack;
  };
  // Minutes are counted by the clock's minute changing, not by time elapsed: one second across
  // 10:01:00 gives back 1, and 59 seconds inside 10:00 give back 0.
  const ChatCase cases[] = {
      {"10:00:59 to 10:01:00", 59, 1000, 1},
      {"10:00:00 to 10:00:59", 0, 59'000, 0},
  };
  for (const ChatCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.state.minutesAdjust = 0;
    f.clock.SetTime(10, 0, c.startSecond);
    keyboard.PressScan(kF10);
    // Escape ends the chat and the carriage return ends the interrupted input. Both fall due at
    // the same moment, so the order in which they are queued matters.
    keyboard.PressAt(Now() + c.lastsMs, "\x1b");
    keyboard.PressAt(Now() + c.lastsMs, "\r");
    GetInput(door, 0, 0, 10, 0);
    // Time given back is subtracted, hence the minus sign.
    EXPECT_EQ(f.state.minutesAdjust, -c.givenBack);
    EXPECT_EQ(f.state.chatActive, 0);
  }
}

TEST_F(SysopKeysTest, ChatShowsBothSidesAndF10InChatIsIgnored) {
  keyboard.PressScan(kF10);
  // A second F10 while the chat runs; the letters after it must still land in the chat.
  keyboard.PressScan(kF10);
  keyboard.Press("h");
  keyboard.Press("i");
  keyboard.Press("\r");
  // Five seconds keep the end within the same minute, so both banners show 10:00.
  keyboard.PressAt(Now() + 5000, "\x1b");
  keyboard.PressAt(Now() + 5000, "\r");
  GetInput(door, 0, 0, 10, 0);
  const std::string screen = f.local.Screen().Dump();
  EXPECT_NE(screen.find("Sysop CHAT active at 10:00"), std::string::npos);
  EXPECT_NE(screen.find("Sysop CHAT ended at 10:00"), std::string::npos);
  EXPECT_NE(f.line.sent.find("Sysop CHAT active at"), std::string::npos);
  EXPECT_EQ(f.local.ReadCell(3, 1).ch, 'h') << screen;
  EXPECT_EQ(f.local.ReadCell(3, 2).ch, 'i') << screen;
  // Each letter is placed by position: row 3, column 2, then bold green on black, then the
  // character.
  EXPECT_NE(f.line.sent.find("\x1b[3;2f\x1b[1;32;40mi"), std::string::npos)
      << "the caller sees it too";
}

TEST_F(SysopKeysTest, ChatWithTheDisplayOffShowsAndThenBlanks) {
  f.state.localDisplay = 0;
  keyboard.PressScan(kF10);
  keyboard.Press("z");
  keyboard.PressAt(Now() + 2000, "\x1b");
  keyboard.PressAt(Now() + 2000, "\r");
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.state.localDisplay, 0);
  // The chat has to clear what it drew, because the display was off when it began.
  EXPECT_EQ(f.local.Screen().Dump().find("Sysop CHAT"), std::string::npos)
      << "the local screen is blank again";
}

TEST_F(SysopKeysTest, ChatUsesUpThePromptsOneShotFlag) {
  // A request to leave out the next line end, meant for the prompt below. The chat's first
  // carriage return spends it, so the prompt gets its usual line end.
  f.state.noNewLineOnce = 1;
  keyboard.PressScan(kF10);
  keyboard.Press("a");
  keyboard.Press("\r");  // first chat line: no line end, the flag is used up
  keyboard.PressAt(Now() + 2000, "\x1b");
  keyboard.PressAt(Now() + 2000, "q");  // answers the interrupted one-key prompt
  GetInput(door, 1, 0, 10, 0);
  EXPECT_EQ(f.state.inputResult, "q");
  EXPECT_EQ(f.state.noNewLineOnce, 0);
  EXPECT_EQ(f.line.sent.substr(f.line.sent.size() - 2), "\r\n")
      << "the prompt ends with a line end";
}

TEST_F(SysopKeysTest, ShellWithoutATerminalIsARunTimeError) {
  keyboard.PressScan(0x3F);
  try {
    GetInput(door, 0, 0, 10, 0);
    FAIL() << "expected an error";
  } catch (const DoorError& e) {
    EXPECT_EQ(e.errNumber, 68);
  }
  // The caller is told before the shell is tried, so the notice is there even though the shell
  // fails.
  EXPECT_NE(f.line.sent.find("Sysop has exited to DOS ..."), std::string::npos);
}

}  // namespace
}  // namespace lintel::testing
