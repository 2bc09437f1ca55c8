// GetInput and CheckTime with a scripted line, a scripted keyboard and a
// fake clock.
#include "door/input.h"

#include "tests/support/door_fixture.h"

namespace lintel::testing {
namespace {

class InputTest : public DoorTest {};

struct KeyCase {
  const char* name;
  // A std::string, because doorway keys begin with NUL. Rows holding one pass a length as well, as
  // a plain literal would end at the NUL.
  std::string callerBytes;
  // 0 sets no limit on the length. 1 makes the input return at the first key, without waiting for
  // a carriage return.
  int16_t maxLength;
  std::string result;
};

TEST_F(InputTest, CallerKeysAndTheirResults) {
  // Some literals are split in two because a hex escape takes in all the hex digits after it:
  // "\x1bb" would be read as one escape, while "\x1b" followed by "b" is Escape and a letter.
  const KeyCase cases[] = {
      {"capitals H, K, M and P are letters", "Hi Paul KM\r", 0, "Hi Paul KM"},
      {"NUL H is the up arrow and discards what was typed", std::string("ab\0H", 4), 0, "UP"},
      {"NUL P is down", std::string("\0P", 2), 0, "DOWN"},
      {"NUL K is left", std::string("\0K", 2), 0, "LEFT"},
      {"NUL M is right", std::string("\0M", 2), 0, "RIGHT"},
      {"ESC [ A is up", "abc\x1b[Adef\r", 0, "UP"},
      {"ESC O B is down", "\x1bOB", 0, "DOWN"},
      {"ESC [ C is right", "\x1b[C", 0, "RIGHT"},
      {"ESC [ 1 ; 5 D is left with a modifier", "\x1b[1;5D", 0, "LEFT"},
      {"another sequence is swallowed whole", "a\x1b[3~b\x1b[12;40Rc\x1b[2Jd\r", 0, "abcd"},
      {"NUL and another scan code is no key", std::string("a\0Gb\0Sc\r", 9), 0, "abc"},
      {"a lone Escape is dropped and the next byte kept",
       "a\x1b"
       "b\r",
       0, "ab"},
      {"lower h is a character", "h", 1, "h"},
      {"carriage return with nothing typed", "\r", 0, ""},
      {"carriage return ends the line", "hello\r", 0, "hello"},
      {"maxLength 1 ends at the first key", "xy", 1, "x"},
      {"maxLength 1 also ends at carriage return", "\r", 1, ""},
      {"DEL is a backspace",
       "abc\x7f\x7f"
       "d\r",
       0, "ad"},
      {"CP437 128 to 254 are taken", "caf\x82 \x80\xfe\r", 0, "caf\x82 \x80\xfe"},
      {"255 is ignored",
       "\xff"
       "a\r",
       0, "a"},
      {"backspace on empty does nothing", "\b\bab\b\r", 0, "a"},
      {"NUL takes the next byte as a scan code", std::string("a\0bc\r", 5), 0, "ac"},
      {"control bytes are not printable",
       "\x01\x1b"
       "c\r",
       0, "c"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An input can end with bytes still waiting: after the up arrow in "abc\x1b[Adef\r", "def\r"
    // is left over and would become the next row's text.
    f.line.incoming.clear();
    f.line.sent.clear();
    f.line.Type(c.callerBytes);
    // The time limit of 0 means none, so these rows end by a key alone.
    GetInput(door, c.maxLength, 0, 10, 0);
    EXPECT_EQ(f.state.inputResult, c.result);
  }
}

// What GetInput returns tells an arrow or a time-out from the same text typed.
TEST_F(InputTest, TheEndingTellsArrowsAndTimeOutsFromTypedText) {
  // inputResult holds "UP" both for the arrow and for the two letters typed, and "-1" both for a
  // time-out and for that text typed. Only the returned InputEnd tells them apart, so code that
  // acts on arrows must look at it and not at the text.
  struct EndCase {
    const char* name;
    std::string callerBytes;
    int16_t maxLength;
    int32_t timeLimit;
    InputEnd end;
    std::string result;
  };
  const EndCase cases[] = {
      {"UP typed", "UP\r", 0, 0, InputEnd::Enter, "UP"},
      {"the up arrow", "\x1b[A", 0, 0, InputEnd::Up, "UP"},
      {"the down arrow, doorway form", std::string("\0P", 2), 0, 0, InputEnd::Down, "DOWN"},
      {"ESC O D", "\x1bOD", 0, 0, InputEnd::Left, "LEFT"},
      {"ESC [ C", "\x1b[C", 0, 0, InputEnd::Right, "RIGHT"},
      {"-1 typed", "-1\r", 0, 0, InputEnd::Enter, "-1"},
      {"nothing within the time limit", "", 0, 5, InputEnd::TimedOut, "-1"},
      {"maxLength reached", "abc", 3, 0, InputEnd::Full, "abc"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.line.incoming.clear();
    f.line.Type(c.callerBytes);
    const InputEnd end = GetInput(door, c.maxLength, c.timeLimit, 10, 0);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(f.state.inputResult, c.result);
    // TypedText is true for Enter and Full alone. After an arrow or a time-out inputResult holds a
    // word put there by GetInput, not what the caller wrote.
    EXPECT_EQ(TypedText(end), c.end == InputEnd::Enter || c.end == InputEnd::Full);
  }
}

// ReadKey: one key of either side, nothing echoed and no line end.
TEST_F(InputTest, ReadKeyTakesOneKeyWithoutEcho) {
  // ReadKey reports backspace and delete as keys, where GetInput would edit its text with the
  // first and swallow the second. DEL and backspace both give "\b", so callers need to handle one
  // form only.
  struct OneKeyCase {
    const char* name;
    std::string callerBytes;
    InputEnd end;
    std::string result;
  };
  const OneKeyCase cases[] = {
      {"a letter", "H", InputEnd::Full, "H"},
      {"ENTER", "\r", InputEnd::Enter, ""},
      {"DEL", "\x7f", InputEnd::Backspace, "\b"},
      {"backspace", "\b", InputEnd::Backspace, "\b"},
      {"delete", "\x1b[3~", InputEnd::Delete, "DELETE"},
      {"home, doorway form", std::string("\0G", 2), InputEnd::Home, "HOME"},
      {"end", "\x1bOF", InputEnd::End, "END"},
      {"an arrow", "\x1b[D", InputEnd::Left, "LEFT"},
      {"a CP437 letter", "\x82", InputEnd::Full, "\x82"},
      {"controls are passed over", "\x01\x02y", InputEnd::Full, "y"},
  };
  for (const OneKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.line.incoming.clear();
    f.line.sent.clear();
    f.line.Type(c.callerBytes);
    EXPECT_EQ(ReadKey(door, 0), c.end);
    EXPECT_EQ(f.state.inputResult, c.result);
    EXPECT_EQ(f.line.sent, "") << "nothing is echoed";
  }
  // The last row's "y" was taken, so the line is empty here and only the limit of 3 can end the
  // wait.
  EXPECT_EQ(ReadKey(door, 3), InputEnd::TimedOut);
}

// A sequence or a doorway key split across reads, or across two inputs,
// decodes the same; a terminal's CR NUL line end leaves no prefix behind.
TEST_F(InputTest, KeysSplitAcrossInputsDecodeTheSame) {
  // The Escape comes after the carriage return and so belongs to the next input. It has to be
  // remembered between calls for the "[B" that follows to complete the down arrow.
  f.line.Type("x\r\x1b");
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.state.inputResult, "x");
  f.line.Type("[B");
  EXPECT_EQ(GetInput(door, 0, 0, 10, 0), InputEnd::Down);
  // Were the NUL after the carriage return kept as a doorway prefix, the "H" of the next line
  // would be its scan code and the result would be "UP" instead of "Hi".
  f.line.Type(std::string("y\r\0", 3));
  GetInput(door, 0, 0, 10, 0);
  f.line.Type("Hi\r");
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.state.inputResult, "Hi");
}

// The caller's letters reach the screen as typed, CP437 ones included.
TEST_F(InputTest, EchoesCapitalsAndCp437AsTyped) {
  f.line.Type("Hi Paul caf\x82\r");
  GetInput(door, 0, 0, 10, 0);
  std::string shown;
  // The text is 12 characters long and the columns count from 1, so this reads exactly the cells
  // it fills.
  for (int col = 1; col <= 12; ++col)
    shown.push_back(static_cast<char>(f.local.ReadCell(1, col).ch));
  EXPECT_EQ(shown, "Hi Paul caf\x82");
  EXPECT_NE(f.line.sent.find('\x82'), std::string::npos) << "the caller's own byte is echoed";
}

// The sysop's key that came in the pass in which the caller's key ended a
// one-key input still acts, and the caller's key is the result.
TEST_F(InputTest, ASysopKeyInThePassThatEndsTheInputIsNotLost) {
  struct SamePassCase {
    const char* name;
    std::string callerBytes;
    int16_t maxLength;
    std::string result;
  };
  const SamePassCase cases[] = {
      {"a one-key input", "y", 1, "y"},
      {"ENTER", "\r", 0, ""},
      {"an arrow", "\x1b[A", 0, "UP"},
  };
  for (const SamePassCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Up changes the figure by -5 each time, so without this reset the second row would find -10.
    f.state.minutesAdjust = 0;
    f.line.Type(c.callerBytes);
    keyboard.PressScan(platform::kScanUp);
    GetInput(door, c.maxLength, 0, 10, 0);
    EXPECT_EQ(f.state.inputResult, c.result);
    EXPECT_EQ(f.state.minutesAdjust, -5) << "Up gave the caller five minutes";
  }
}

// A caller flooding bytes that are not keys: each pass drops what the line
// holds of them, instead of taking a pass per byte. Backspace is one of them
// only while nothing is typed.
TEST_F(InputTest, BytesThatAreNotKeysAreDroppedManyAPass) {
  // The bytes after the "a" leave out the backspace, which would erase it. Before the "a" nothing
  // is typed, so a backspace there is one more byte to drop.
  std::string before, after;
  while (before.size() < 500'000) before += std::string("\0\x1b\xff\x01\b", 5);
  while (after.size() < 500'000) after += std::string("\0\x1b\xff\x01", 4);
  f.line.Type(before + "a" + after + "\r");
  f.state.noNewLineOnce = 1;
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.state.inputResult, "a");
  // The count of carrier looks stands in for the count of passes. A million bytes taken one a pass
  // would give about a million.
  EXPECT_LT(f.line.carrierLooks, 10);
  EXPECT_EQ(f.line.sent.find('\b'), std::string::npos);
}

TEST_F(InputTest, BackspaceOnEmptySendsNothing) {
  f.line.Type("\b\r");
  // With the closing CR LF switched off, anything found in "sent" could come only from the
  // backspace.
  f.state.noNewLineOnce = 1;
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.line.sent, "");
}

TEST_F(InputTest, BackspaceErasesOnBothScreens) {
  f.state.cursorRow = 5;
  // "a" goes to column 1 and "b" to column 2. The backspace blanks column 2 and leaves the cursor
  // there, so both the cell and the remembered column are checked.
  f.state.cursorColumn = 1;
  f.line.Type("ab\b");
  f.line.Type("\r");
  f.state.noNewLineOnce = 1;
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.state.inputResult, "a");
  // Backspace alone only moves a terminal's cursor, so the erase steps back, writes a blank and
  // steps back again.
  EXPECT_NE(f.line.sent.find("\b \b"), std::string::npos);
  EXPECT_EQ(f.state.cursorColumn, 2);
  EXPECT_EQ(f.local.ReadCell(5, 2).ch, ' ');
  EXPECT_EQ(f.local.ReadCell(5, 1).ch, 'a');
}

TEST_F(InputTest, LineEndUnlessTheOneShotFlagIsSet) {
  f.line.Type("a\r");
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.line.sent.substr(f.line.sent.size() - 2), "\r\n");
  f.line.sent.clear();
  f.state.noNewLineOnce = 1;
  f.line.Type("b\r");
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.line.sent.find("\r\n"), std::string::npos);
  // The flag holds for one input: GetInput sets it back to 0, and a caller that wants no line end
  // must set it each time.
  EXPECT_EQ(f.state.noNewLineOnce, 0);
}

TEST_F(InputTest, WordWrapMovesTheLastWordAndReturns) {
  f.state.cursorRow = 5;
  // "hello " fills columns 70 to 75 and "worl" 76 to 79. At that point the word moves to columns 1
  // to 4 of row 6, which leaves the cursor in column 5. "dXYZ" is not part of this result.
  f.state.cursorColumn = 70;
  f.line.Type("hello worldXYZ");
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.state.inputResult, "hello worl") << "returns with the tail still in the text";
  EXPECT_EQ(f.state.cursorRow, 6);
  EXPECT_EQ(f.state.cursorColumn, 5);
  EXPECT_EQ(f.local.ReadCell(6, 1).ch, 'w');
  EXPECT_EQ(f.local.ReadCell(5, 76).ch, ' ') << "the tail is erased from the old line";
}

TEST_F(InputTest, NoWordWrapWithoutABlank) {
  // Ten letters from column 75 run past the place where a word would wrap. With no blank to break
  // at, the input goes on until the carriage return, whose line end puts the cursor back in column
  // 1.
  f.state.cursorColumn = 75;
  f.line.Type("abcdefghij\r");
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.state.inputResult, "abcdefghij");
  EXPECT_EQ(f.state.cursorColumn, 1);
}

TEST_F(InputTest, NegativeTimeLimitActsAsItsSize) {
  const int64_t start = Now();
  // -10 waits as long as 10 would: more than 10 seconds pass, and the upper bound leaves about two
  // more for the last pass.
  GetInput(door, 0, -10, 10, 0);
  EXPECT_EQ(f.state.inputResult, "-1");
  EXPECT_GT(Now() - start, 10'000);
  EXPECT_LT(Now() - start, 12'100);
}

// The digits after the point are the leftover seconds in hundredths of a minute, without a leading
// zero. 65 seconds leave 5, which is 8 hundredths and shows as 1.8; 90 leave 30, which is 50
// hundredths and shows as 1.50.
struct TimeoutCase {
  const char* name;
  int16_t keyboardTimeout;
  // One second more than the timeout in force, as the idle time must exceed it. A setting of 30 is
  // replaced by 300 and so ends after 301.
  int endsAfterSeconds;
  const char* message;
};

TEST_F(InputTest, KeyboardTimeoutMessagesAndTheFloor) {
  const TimeoutCase cases[] = {
      {"the application's 240", 240, 241, "Keyboard timeout after 4.0 minutes . . ."},
      {"90 seconds", 90, 91, "Keyboard timeout after 1.50 minutes . . ."},
      {"65 seconds", 65, 66, "Keyboard timeout after 1.8 minutes . . ."},
      {"60 stays", 60, 61, "Keyboard timeout after 1.0 minutes . . ."},
      {"30 becomes 300", 30, 301, "Keyboard timeout after 5.0 minutes . . ."},
  };
  for (const TimeoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.line.sent.clear();
    // The row before ended the door and released the line, so the line is opened again and the
    // carrier flag below is reset.
    f.line.Open(1, 0, 8, 0, 0, 2);
    door.carrierLostRunning = false;
    f.state.keyboardTimeout = c.keyboardTimeout;
    // Enough minutes that the call's own time cannot run out before the longest timeout, about
    // five minutes.
    f.state.minutesLeftAtStart = 600;
    f.clock.SetTime(10, 0, 5);
    const int64_t start = Now();
    EXPECT_TRUE(Ends([&] { GetInput(door, 0, 0, 10, 0); }));
    EXPECT_NE(f.line.sent.find(c.message), std::string::npos) << f.line.sent;
    // The refresh windows pause 2 s each pass; the timeout itself judges idle seconds.
    EXPECT_GE(Now() - start, c.endsAfterSeconds * 1000LL);
  }
}

TEST_F(InputTest, TimeExpiredEndsAtTheNextPass) {
  // One minute left already ends the call with the time message; the figure does not have to reach
  // 0.
  f.state.minutesLeft = 1;
  EXPECT_TRUE(Ends([&] { GetInput(door, 0, 0, 10, 0); }));
  EXPECT_NE(f.line.sent.find("Sorry, but your time has expired!"), std::string::npos);
  EXPECT_NE(f.line.sent.find("Thank you for using "), std::string::npos) << "closing lines";
}

TEST_F(InputTest, SerialRefreshWindowsKeepTheCall) {
  // A key at 120 s ends the input after both windows have passed.
  keyboard.PressAt(Now() + 120'000, "\r");
  GetInput(door, 0, 0, 10, 0);
  EXPECT_GE(f.line.refreshes, 4);
  // The upper bound shows that the line is refreshed a few times in the 120 seconds and not on
  // each pass.
  EXPECT_LE(f.line.refreshes, 8);
  EXPECT_TRUE(f.line.open) << "the line stays open through the refresh";
}

TEST_F(InputTest, TrueLocalCallNeverRefreshesTheLine) {
  f.state.localMode = 1;
  f.state.baudRate = "LOCAL";
  // The same 120 seconds as in the test above, so a count of 0 comes from the local call and not
  // from a shorter wait.
  keyboard.PressAt(Now() + 120'000, "\r");
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.line.refreshes, 0);
}

TEST_F(InputTest, CarrierGoneEndsWithinOnePass) {
  f.line.carrier = false;
  EXPECT_TRUE(Ends([&] { GetInput(door, 0, 0, 10, 0); }));
  EXPECT_NE(f.local.Screen().Dump().find("Carrier lost ..."), std::string::npos);
  EXPECT_FALSE(f.line.open) << "the port is released";
}

TEST_F(InputTest, WaitsInsteadOfSpinning) {
  // A pass per millisecond would make 60,000 waits in this minute, against the bound of 120 below.
  keyboard.PressAt(Now() + 60'000, "\r");
  GetInput(door, 0, 0, 10, 0);
  // Two status seconds (at :30 and :00) and the first refresh window's edges,
  // never a pass per millisecond.
  EXPECT_LT(f.clock.waits, 120);
}

TEST_F(InputTest, IdleAcrossMidnightIsMeasuredForward) {
  f.clock.SetTime(23, 59, 50);
  // Set to the minute of the new clock time, so that the call counts as just begun and its time
  // limit stays out of the way.
  f.state.startMinute = 23 * 60 + 59;
  f.state.keyboardTimeout = 240;
  const int64_t start = Now();
  EXPECT_TRUE(Ends([&] { GetInput(door, 0, 0, 10, 0); }));
  // Midnight comes 10 seconds into the wait, when the time of day falls back to 0. The idle time
  // must still add up to 241 seconds across it.
  EXPECT_GE(Now() - start, 241'000) << "not ended early by a negative difference";
  EXPECT_NE(f.line.sent.find("Keyboard timeout after 4.0"), std::string::npos);
}

// A single character gives its own code. NUL and a scan code give the scan code in the high byte:
// "H" is 0x48, so the result is 0x4800. Empty text and a lone NUL both give 0.
TEST(DecodeKeyTest, CodesOfKeyTexts) {
  platform::FakeDoor f;
  EXPECT_EQ(DecodeKey(f.door, ""), 0);
  EXPECT_EQ(DecodeKey(f.door, std::string(1, '\0')), 0);
  EXPECT_EQ(DecodeKey(f.door, "A"), 65);
  EXPECT_EQ(DecodeKey(f.door, std::string("\0H", 2)), 0x4800);
  EXPECT_EQ(DecodeKey(f.door, std::string("\0D", 2)), 0x4400);
  // Decoding a doorway key also stores its code in the state, so the last call above decides this
  // value.
  EXPECT_EQ(f.state.lastScanCode, 0x4400);
}

}  // namespace
}  // namespace lintel::testing
