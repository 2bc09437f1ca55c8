// The real binary on the files WWIV writes, set up as a WWIV sysop does: its
// chain.txt (LF line ends but one CR LF) named by a variable holding a
// lower-case path, and its dorinfo1.def with an empty last name, named
// through WWIV_INSTANCE, for a caller already counted under the name with a
// blank after it.
#include <gtest/gtest.h>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(LINTEL_FIXTURES) / "dropfile";

// WWIV's instance 1 keeps its drop files in e/1/temp under the BBS root.
fs::path PutInTemp(const TestNode& node, const std::string& fixture, const std::string& name) {
  const fs::path temp = node.dir / "e" / "1" / "temp";
  fs::create_directories(temp);
  fs::copy_file(kFixtures / fixture / name, temp / name);
  fs::remove(node.dir / "DOOR.SYS");
  return temp / name;
}

TEST(WwivFiles, ChainTxtInAVariableWithALowerCasePath) {
  TestNode node("wwiv-chain");
  const fs::path chain = PutInTemp(node, "chaintxt-wwiv", "chain.txt");
  const std::string before = ReadFile(chain);
  WriteFile(node.dir / "DOOR.CFG", "%BECKON_DROP%\nMy WWIV BBS\nSam\nSysop\n");
  DoorRun run = node.Run();
  run.env["BECKON_DROP"] = chain.string();
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("this door 1 time(s) so far.", 8000)) << door.Caller().Text();
  EXPECT_EQ(door.Caller().Row(15).substr(39), "Joe Caller you have played");
  door.Send("\r");
  EXPECT_EQ(door.Wait(5000), 0);
  EXPECT_EQ(node.Counts(), "1\r\n\"Joe Caller\",1\r\n");
  EXPECT_EQ(ReadFile(chain), before) << "chain.txt is never written back";
  EXPECT_FALSE(fs::exists(node.dir / "LINTEL.ERR"));
}

TEST(WwivFiles, DorinfoWithoutALastNameKeepsTheCountOfTheOldName) {
  TestNode node("wwiv-dorinfo");
  PutInTemp(node, "dorinfo-wwiv", "dorinfo1.def");
  WriteFile(node.dir / "DOOR.CFG",
            (node.dir / "e" / "%WWIV_INSTANCE%" / "temp" / "DORINFO1.DEF").string() +
                "\nMy WWIV BBS\nSam\nSysop\n");
  WriteFile(node.dir / "BECK!.USR", "2\r\n\"JOE CALLER \",1\r\n\"ANN\",3\r\n");
  DoorRun run = node.Run();
  run.env["WWIV_INSTANCE"] = "1";
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("this door 2 time(s) so far.", 8000)) << door.Caller().Text();
  EXPECT_EQ(door.Caller().Row(15).substr(39), "JOE CALLER you have played");
  door.Send("\r");
  EXPECT_EQ(door.Wait(5000), 0);
  EXPECT_EQ(node.Counts(), "2\r\n\"JOE CALLER\",2\r\n\"ANN\",3\r\n");
  EXPECT_FALSE(fs::exists(node.dir / "LINTEL.ERR"));
}

}  // namespace
}  // namespace e2e
