// The real binary on the files WWIV writes, set up as a WWIV sysop does: its
// chain.txt (LF line ends but one CR LF) named by a variable holding a
// lower-case path, and its dorinfo1.def with an empty last name, named
// through WWIV_INSTANCE, for a caller already counted under the name with a
// blank after it; and the socket launcher of the WWIV set-up.
#include <gtest/gtest.h>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(LINTEL_FIXTURES) / "dropfile";
const fs::path kSetups = fs::path(LINTEL_SOURCE_DIR) / "examples" / "bbs" / "wwiv";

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

// The DOOR32 (Socket) launcher as WWIV runs it: from the BBS root, with the
// caller's descriptor as its argument (here the pty the test plays on).
TEST(WwivFiles, SocketLauncherRunsInTheDoorsFolderOnTheDescriptorItIsGiven) {
  TestNode bbs("wwiv-socket");
  const fs::path door = bbs.dir / "doors" / "beckon";
  fs::create_directories(door);
  for (const char* f : {"BECK!.SYS", "BECK!.SPE", "BECK!.USR"}) fs::rename(bbs.dir / f, door / f);
  fs::copy_file(kSetups / "beckon-socket.sh", door / "beckon-socket.sh");
  PutInTemp(bbs, "dorinfo-wwiv", "dorinfo1.def");
  WriteFile(door / "DOOR.CFG",
            (bbs.dir / "e" / "%WWIV_INSTANCE%" / "temp" / "DORINFO1.DEF").string() +
                "\nMy WWIV BBS\nSam\nSysop\n");
  DoorRun run = bbs.Run();
  run.program = door / "beckon-socket.sh";
  run.args = {"0"};
  run.env["BECKON"] = BeckonBinary().string();
  run.env["WWIV_INSTANCE"] = "1";
  DoorProcess process(run);
  ASSERT_TRUE(process.WaitForText("this door 1 time(s) so far.", 8000)) << process.Caller().Text();
  process.Send("\r");
  EXPECT_EQ(process.Wait(5000), 0);
  EXPECT_EQ(ReadFile(door / "BECK!.USR"), "1\r\n\"JOE CALLER\",1\r\n");
  EXPECT_FALSE(fs::exists(door / "LINTEL.ERR"));
  EXPECT_FALSE(fs::exists(bbs.dir / "LINTEL.ERR"));
}

}  // namespace
}  // namespace e2e
