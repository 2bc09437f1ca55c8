// RunDoor on the real platform, apart from Beckon's own flow: a door whose
// flow simply returns still ends the call in order, with the drop file
// written back, the line given back and exit code 0.
#include <gtest/gtest.h>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

TEST(RunDoor, AFlowThatReturnsEndsTheCallInOrder) {
  TestNode node("returning");
  // LF line ends, which only the write-back turns into CR LF.
  std::string dropFile = DoorSys("JOHN DOE", "38400");
  for (size_t at; (at = dropFile.find("\r\n")) != std::string::npos;) dropFile.erase(at, 1);
  WriteFile(node.dir / "DOOR.SYS", dropFile);

  DoorRun run = node.Run();
  run.program = std::string(LINTEL_BINARY_DIR) + "/tests/returning_door";
  DoorProcess door(run);
  EXPECT_TRUE(door.WaitForText("Returning now", 5000)) << door.Caller().Text();
  ASSERT_EQ(door.Wait(5000), 0);
  EXPECT_EQ(door.CallerBytes().find("Thank you"), std::string::npos) << "no closing lines";
  const std::vector<std::string> lines = node.DropLines();
  ASSERT_EQ(lines.size(), 52u) << ReadFile(node.dir / "DOOR.SYS");
  EXPECT_EQ(lines[9], "JOHN DOE");
  EXPECT_FALSE(std::filesystem::exists(node.dir / "LINTEL.ERR"));
}

}  // namespace
}  // namespace e2e
