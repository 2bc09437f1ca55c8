// The toolkit's routines in a real door on a pty, with libvterm as the
// caller's terminal: what a UTF-8 ANSI caller sees and answers, what a
// caller without ANSI is sent, and the files the door keeps.
#include <gtest/gtest.h>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

// Runs a small door program that calls the toolkit's routines, once for a UTF-8 terminal with ANSI
// and once for a terminal that leaves the probe unanswered. RoutinesRun writes the door's settings
// and art into the node's folder, and the tests then answer its prompts in order, waiting for each
// text before typing on. The art ends in a SAUCE record built here, 7 + 97 + 1 + 23 = 128 bytes,
// which must not show on the screen.
std::string Sauce() {
  std::string record = "SAUCE00" + std::string(97, ' ');
  record.push_back('\0');
  return record + std::string(23, '\0');
}

DoorRun RoutinesRun(const TestNode& node) {
  WriteFile(node.dir / "ROUTINES.INI", "; test\r\nTitle = The Test\r\n");
  // Byte 0x82 is an accented e in CP437, and 0x1A marks the end of the text before the record.
  WriteFile(node.dir / "ART.ANS", "\x1b[1;31mArt caf\x82\x1b[0m\r\n\x1a" + Sauce());
  DoorRun run = node.Run();
  run.program = std::string(LINTEL_BINARY_DIR) + "/tests/routines_door";
  return run;
}

TEST(ToolkitRoutines, AUtf8CallerGoesThroughEveryRoutine) {
  TestNode node("routines");
  DoorRun run = RoutinesRun(node);
  run.callerUtf8 = true;
  run.env["LINTEL_CHARSET"] = "utf-8";
  // Both calls share one folder, so the second must find the first one's count and add its own log
  // line.
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    DoorProcess door(run);
    ASSERT_TRUE(door.WaitForText("Hello JOHN DOE, welcome to The Test!", 5000))
        << door.Caller().Text();
    ASSERT_TRUE(door.WaitForText("Edit a line? (Y/n)", 5000)) << door.Caller().Text();
    EXPECT_TRUE(Contains(door.Caller().Text(), "Art caf")) << door.Caller().Text();
    EXPECT_FALSE(Contains(door.Caller().Text(), "SAUCE")) << door.Caller().Text();
    int artRow = 0;
    for (int row = 1; row <= 23; ++row) {
      if (door.Caller().Row(row).starts_with("Art caf")) artRow = row;
    }
    ASSERT_NE(artRow, 0);
    // "Art caf" fills columns 1 to 7, so the accented letter, U+00E9, is in column 8.
    EXPECT_EQ(door.Caller().Cell(artRow, 8).ch, 0xe9u) << "CP437 art as UTF-8";
    EXPECT_EQ(door.Caller().Cell(artRow, 1).fg, 1) << "red, in the ANSI palette order";
    door.Send("\r");
    // Cursor left puts the X before the c: abc becomes abXc.
    door.Send("abc\x1b[DX\r");
    ASSERT_TRUE(door.WaitForText("You wrote [abXc]", 5000)) << door.Caller().Text();
    door.Send("zb");
    ASSERT_TRUE(door.WaitForText("Run " + std::to_string(call) + " done.", 5000))
        << door.Caller().Text();
    EXPECT_TRUE(Contains(door.Caller().Text(), "Pick (A) or (B): B")) << "z was not echoed";
    ASSERT_TRUE(door.WaitForText("Press any key", 5000));
    door.Send("x");
    EXPECT_EQ(door.Wait(5000), 0);
  }
  EXPECT_EQ(ReadFile(node.dir / "COUNT.DAT"), "2\r\n");
  const std::string log = ReadFile(node.dir / "ROUTINES.LOG");
  EXPECT_TRUE(Contains(log, " node 1 JOHN DOE: picked B wrote abXc\r\n")) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST(ToolkitRoutines, ACallerWithoutAnsiIsSentNoEscapeSequence) {
  TestNode node("routines-plain");
  DoorRun run = RoutinesRun(node);
  run.answerProbe = false;
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("Edit a line? (Y/n)", 8000)) << door.Caller().Text();
  door.Send("y");
  // The literal is split because c is a hex digit and would be read as part of \x7f. The DEL rubs
  // out the b, leaving ac.
  door.Send(
      "ab\x7f"
      "c\r");
  ASSERT_TRUE(door.WaitForText("You wrote [ac]", 5000)) << door.Caller().Text();
  door.Send("a");
  ASSERT_TRUE(door.WaitForText("Press any key", 5000));
  door.Send("\r");
  EXPECT_EQ(door.Wait(5000), 0);
  const std::string& bytes = door.CallerBytes();
  // The search for escapes starts at the greeting, as the door's probe may come before it.
  const size_t greeting = bytes.find("Hello JOHN DOE");
  ASSERT_NE(greeting, std::string::npos) << bytes;
  EXPECT_EQ(bytes.find('\x1b', greeting), std::string::npos) << bytes.substr(greeting);
  EXPECT_TRUE(Contains(bytes, "Art caf")) << "the art as text";
}

}  // namespace
}  // namespace e2e
