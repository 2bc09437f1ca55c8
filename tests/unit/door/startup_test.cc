// Start-up: the command tail, the configuration file, the derived fields,
// and the ways it refuses to start, on real files in a temporary directory.
#include "door/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "door/base/door_error.h"
#include "lintel/fakes/fake_door.h"

namespace lintel::testing {
namespace {

namespace fs = std::filesystem;

struct TailCase {
  const char* name;
  std::string tail;
  std::string irqVariable;
  std::string config;
  bool irqGiven;
  int16_t irq;
};

TEST(CommandTailTest, ConfigurationNameAndInterruptLine) {
  // irqGiven follows the slash and not the number: "DOOR.CFG /" gives true with 0, while a marker
  // without a slash gives false. A literal is read for one character, so /10 gives 1, but the IRQ
  // variable is read whole, so 11 stays 11.
  const TailCase cases[] = {
      {"bare name", "DOOR.CFG", "", "DOOR.CFG", false, 0},
      {"slash and a digit", "DOOR.CFG /5 ", "", "DOOR.CFG", true, 5},
      {"only one character after the slash", "DOOR.CFG /10", "", "DOOR.CFG", true, 1},
      {"the IRQ variable", "DOOR.CFG /%IRQ%", "11", "DOOR.CFG", true, 11},
      {"IRQ marker without a slash", "DOOR.CFG %IRQ%", "11", "DOOR.CFG", false, 0},
      {"no blank: all of it is the name", "DOOR.CFG/4", "", "DOOR.CFG/4", true, 4},
      {"slash and no digit", "DOOR.CFG /", "", "DOOR.CFG", true, 0},
      {"IRQ variable not a number", "DOOR.CFG /%IRQ%", "seven", "DOOR.CFG", true, 0},
      {"empty", "", "", "", false, 0},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.name);
    CommandTail t = ParseCommandTail(c.tail, c.irqVariable);
    EXPECT_EQ(t.configName, c.config);
    EXPECT_EQ(t.irqGiven, c.irqGiven);
    EXPECT_EQ(t.irq, c.irq);
  }
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests apart when several run at once.
    dir_ = fs::temp_directory_path() /
           ("lintel-startup-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // Remembered before the change, since TearDown has to go back there.
    old_ = fs::current_path();
    fs::current_path(dir_);
    f.door.skipPauses = true;
    f.dos.tail = "DOOR.CFG";
  }
  void TearDown() override {
    // Leave the directory first, so that the process is not standing in the one being removed.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static void Put(const std::string& name, const std::string& bytes) {
    // Binary mode keeps each CR LF as written, and an earlier file of that name is replaced. The
    // temporary stream closes at the end of the statement, so the bytes are on disk before
    // start-up reads them.
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string DoorSys(const std::string& port, const std::string& name) {
    std::string text =
        port + "\r\n38400\r\n8\r\n2\r\n38400\r\nY\r\nN\r\nN\r\nN\r\n" + name + "\r\n";
    for (int line = 11; line <= 52; ++line) text += (line == 19 ? "30" : "0") + std::string("\r\n");
    return text;
  }
  int16_t EndsWithError() {
    try {
      DoorStartup(f.door);
    } catch (const DoorError& e) {
      return e.errNumber;
    }
    // Start-up returned normally; 0 cannot be mistaken for an expected error number.
    return 0;
  }

  fs::path dir_, old_;
  platform::FakeDoor f;
};

TEST_F(StartupTest, LocalCallFromDoorSys) {
  // The blanks and the lower case are deliberate: the path comes back trimmed and upper-cased, the
  // BBS name only trimmed.
  Put("DOOR.CFG", "  door.sys  \r\n  My BBS  \r\nSam\r\nSysop\r\n");
  Put("DOOR.SYS", DoorSys("COM0:", "JOHN DOE"));
  DoorStartup(f.door);
  EXPECT_EQ(f.state.dropFilePath, "DOOR.SYS");
  EXPECT_EQ(f.state.bbsName, "My BBS");
  EXPECT_EQ(f.state.localMode, 1);
  EXPECT_EQ(f.state.firstName, "JOHN");
  EXPECT_EQ(f.state.crlf, "\r\n");
  // 600 is 10 * 60, ten o'clock in minutes since midnight.
  EXPECT_EQ(f.state.startMinute, 600);
  EXPECT_FALSE(f.line.open) << "a local call never opens the line";
  EXPECT_FALSE(f.carrier.armed);
  EXPECT_TRUE(f.door.configFile.IsOpen()) << "left open for the application to close";
}

TEST_F(StartupTest, RemoteCallOpensTheLineAndArmsTheEvent) {
  Put("DOOR.CFG", "DOOR.SYS\r\nMy BBS\r\nSam\r\nSysop\r\n");
  Put("DOOR.SYS", DoorSys("COM2:", "CHER"));
  DoorStartup(f.door);
  EXPECT_EQ(f.state.localMode, 0);
  EXPECT_TRUE(f.line.open);
  EXPECT_TRUE(f.carrier.armed);
  EXPECT_EQ(f.state.firstName, "") << "a one-word name gives no first name";
  // Compared whole, so any further output to the caller during start-up would fail here.
  EXPECT_EQ(f.line.sent, "\f") << "cleared with a form feed: the probe has not run yet";
}

TEST_F(StartupTest, PcbDriveMarkerKeepsTheValuesCase) {
  Put("DOOR.CFG", "%pcbdrive%\\door.sys\r\nMy BBS\r\nSam\r\nSysop\r\n");
  f.dos.env["PCBDRIVE"] = dir_.string();
  Put("DOOR.SYS", DoorSys("COM0:", "JOHN DOE"));
  // The marker is upper-cased with the line, so it is found; the value keeps its case.
  DoorStartup(f.door);
  // Only the text of the configuration line is upper-cased, so door.sys becomes DOOR.SYS behind a
  // directory that must keep its case to be found on a case-sensitive file system.
  EXPECT_EQ(f.state.dropFilePath, dir_.string() + "\\DOOR.SYS");
}

TEST_F(StartupTest, ConfigurationErrors) {
  // Has to come first, while the directory is still empty.
  EXPECT_EQ(EndsWithError(), 53) << "missing";
  Put("DOOR.CFG", "");
  EXPECT_EQ(EndsWithError(), 62) << "empty";
  Put("DOOR.CFG", "DOOR.SYS\r\nMy BBS\r\nSam\r\n");
  // No DOOR.SYS exists here, so getting 62 shows that all four configuration lines are read before
  // the drop file is looked for.
  EXPECT_EQ(EndsWithError(), 62) << "three lines";
}

TEST_F(StartupTest, NoConfigurationNamedEndsWithoutTouchingAnything) {
  // SetUp names DOOR.CFG, so the tail has to be cleared.
  f.dos.tail = "";
  EXPECT_THROW(DoorStartup(f.door), DoorExit);
  EXPECT_NE(f.local.Screen().Dump().find("No Configuration file has been specified!"),
            std::string::npos);
  EXPECT_EQ(f.local.ReadCell(20, 20).ch, 'N');
}

TEST_F(StartupTest, OldDosShowsItsMessageThenTheSystemFileMessage) {
  f.dos.version = {2, 11};
  EXPECT_THROW(DoorStartup(f.door), DoorExit);
  // One dump taken after the exit must hold both texts, so the second message may not overwrite
  // the first.
  const std::string screen = f.local.Screen().Dump();
  EXPECT_NE(screen.find("This program requires the use of DOS 3.x and above!!"), std::string::npos);
  EXPECT_NE(screen.find("Error writing System File!!"), std::string::npos);
}

TEST_F(StartupTest, UnknownDropFileIsAConfigurationError) {
  // The configuration has its four lines, so the refusal comes from a file name that matches no
  // known format.
  Put("DOOR.CFG", "C:\\BBS\\CALLER.TXT\r\nMy BBS\r\nSam\r\nSysop\r\n");
  EXPECT_THROW(DoorStartup(f.door), DoorExit);
  EXPECT_NE(f.local.Screen().Dump().find("Configuration error!"), std::string::npos);
}

}  // namespace
}  // namespace lintel::testing
