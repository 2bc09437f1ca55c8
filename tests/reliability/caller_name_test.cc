// The real binary with a caller whose name holds the characters the door's
// texts use as colour codes: the plea shows the name as written.
#include <gtest/gtest.h>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

TEST(CallerNames, ColourCodesInTheNameAreShownOnThePleaAsWritten) {
  const char* names[] = {"~DARK~LORD", "|12BOB|07", "{SIR}@ROBIN@", "`A`"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TestNode node("name");
    WriteFile(node.dir / "DOOR.SYS", DoorSys(name, "38400"));
    DoorProcess door(node.Run());
    ASSERT_TRUE(door.WaitForText("to Continue", 10'000)) << door.Caller().Text();
    EXPECT_EQ(door.Caller().Row(15).substr(39), std::string(name) + " you have played");
    door.Send("\r");
    EXPECT_EQ(door.Wait(5000), 0);
  }
}

}  // namespace
}  // namespace e2e
