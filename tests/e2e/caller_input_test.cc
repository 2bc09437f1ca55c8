// What a remote caller types reaches a door on the toolkit as meant, over a
// real pty with libvterm as the caller's terminal: capitals as letters,
// CP437 and UTF-8 accented letters, DEL as a backspace, and the arrows
// both as terminals send them and in the doorway form.
#include <gtest/gtest.h>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

struct TypedCase {
  const char* name;
  std::string typed;
  std::string report;  // the door's "got <hex> end <n>." line
};

void TypeEach(DoorProcess& door, const std::vector<TypedCase>& cases) {
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.name);
    door.Send(c.typed);
    EXPECT_TRUE(door.WaitForText(c.report, 5000)) << door.Caller().Text();
  }
}

DoorRun ReportRun(const TestNode& node) {
  DoorRun run = node.Run();
  run.program = std::string(LINTEL_BINARY_DIR) + "/tests/input_report_door";
  return run;
}

TEST(CallerInput, Cp437CallerTypesLettersArrowsAndEdits) {
  TestNode node("input-cp437");
  DoorProcess door(ReportRun(node));
  ASSERT_TRUE(door.WaitForText("Type away", 5000)) << door.Caller().Text();
  TypeEach(door, {
                     {"capitals are letters", "Hi Paul\r", "got 4869205061756c end 0."},
                     {"a CP437 letter", "caf\x82\r", "got 63616682 end 0."},
                     {"DEL erases",
                      "abc\x7f\x7f"
                      "d\r",
                      "got 6164 end 0."},
                     {"ESC [ A ends the line as the up arrow", "abc\x1b[A", "got 5550 end 3."},
                     {"ESC O B is the down arrow", "\x1bOB", "got 444f574e end 4."},
                     {"the doorway form", std::string("\0K", 2), "got 4c454654 end 5."},
                 });
  EXPECT_NE(door.Caller().Text().find("Hi Paul"), std::string::npos) << "echoed as typed";
  EXPECT_NE(door.CallerBytes().find('\x82'), std::string::npos) << "echoed in CP437";
  door.Send("QUIT\r");
  EXPECT_EQ(door.Wait(5000), 0);
}

TEST(CallerInput, Utf8CallerTypesAnAccentedLetter) {
  TestNode node("input-utf8");
  DoorRun run = ReportRun(node);
  run.callerUtf8 = true;
  run.env["LINTEL_CHARSET"] = "utf-8";
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("Type away", 5000)) << door.Caller().Text();
  TypeEach(door, {{"café in UTF-8 is CP437 to the door", "caf\xc3\xa9\r", "got 63616682 end 0."}});
  EXPECT_EQ(door.Caller().Row(2), "caf?") << door.Caller().Text();
  EXPECT_EQ(door.Caller().Cell(2, 4).ch, 0xe9u) << "the echo is an e acute on the caller's screen";
  door.Send("QUIT\r");
  EXPECT_EQ(door.Wait(5000), 0);
}

}  // namespace
}  // namespace e2e
