// Start-up with BBSDEV_DRP set: the BBSDEV.DRP it names is read in place of
// the configuration's drop file, whose path is then never opened, while the
// configuration still gives the BBS name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "door/base/door_error.h"
#include "door/startup.h"
#include "tests/support/case_name.h"
#include "tests/support/fake_door.h"

namespace lintel::testing {
namespace {

using casename::CaseName;
using casename::PrintTo;

namespace fs = std::filesystem;

struct StartupCase {
  const char* label;
  const char* connection;  // BBSDEV.DRP line 2
  const char* parameter;   // line 3
  int16_t localMode;
  bool lineOpen;
  // Empty unless the connection is a socket, where the parameter is taken as a descriptor number:
  // "9" becomes "fd:9".
  const char* line;  // door.lineDefaults.line
};

constexpr StartupCase kCases[] = {
    {.label = "Local",
     .connection = "local",
     .parameter = "",
     .localMode = 1,
     .lineOpen = false,
     .line = ""},
    {.label = "Stdio",
     .connection = "stdio",
     .parameter = "",
     .localMode = 0,
     .lineOpen = true,
     .line = ""},
    {.label = "Socket",
     .connection = "socket",
     .parameter = "9",
     .localMode = 0,
     .lineOpen = true,
     .line = "fd:9"},
};

class StartupBbsdevTest : public ::testing::TestWithParam<StartupCase> {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random numbers go into the name, so that runs at the same time do not share a directory.
    dir_ = fs::temp_directory_path() /
           ("lintel-startup-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
    // Stands for drive P:, so P:\DOOR.CFG in the command tail below is the DOOR.CFG that Put
    // writes into dir_.
    setenv("LINTEL_DRIVE_P", dir_.c_str(), 1);
    fake_.door.skipPauses = true;
    fake_.dos.version = {.major = 5, .minor = 0};
    fake_.dos.tail = "P:\\DOOR.CFG";
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the setting would otherwise reach later
    // tests.
    unsetenv("LINTEL_DRIVE_P");
    std::error_code ec;
    // The form with an error code does not throw, so a failed clean-up cannot end the test run.
    fs::remove_all(dir_, ec);
  }
  void Put(const std::string& name, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before start-up reads it. Binary mode keeps CR LF and bare LF as given.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  fs::path dir_;
  platform::FakeDoor fake_;
};

TEST_P(StartupBbsdevTest, ReadsTheFileTheEnvironmentNames) {
  const StartupCase& c = GetParam();
  // The DOOR.SYS of line 1 does not exist: reading it would end start-up.
  Put("DOOR.CFG", "P:\\NODE1\\DOOR.SYS\r\nThe Board\r\nSy\r\nSop\r\n");
  Put("bbsdev.drp", std::string("1.0\n") + c.connection + "\n" + c.parameter +
                        "\nNight Owl\nk1\n80\n24\nY\nN\n\n\nUTF-8\nen\nBBS\nBoard\nOp\n10\n1\nY\n");
  // The variable holds the host's own path, not one on drive P:.
  fake_.dos.env["BBSDEV_DRP"] = (dir_ / "bbsdev.drp").string();
  DoorStartup(fake_.door);
  const DoorState& s = fake_.state;
  EXPECT_EQ(s.dropFileKind, BbsdevDrp);
  EXPECT_EQ(s.bbsName, "The Board");
  EXPECT_EQ(s.dropFilePath, "P:\\NODE1\\DOOR.SYS");
  EXPECT_EQ(s.callerName, "Night Owl");
  EXPECT_EQ(s.firstName, "Night");
  EXPECT_EQ(s.localMode, c.localMode);
  EXPECT_EQ(fake_.line.open, c.lineOpen);
  EXPECT_EQ(fake_.door.lineDefaults.line, c.line);
  // The file says "UTF-8"; start-up stores the name in small letters.
  EXPECT_EQ(fake_.door.lineDefaults.charset, "utf-8");
}

// Runs the test once for each row of kCases, with CaseName giving the name of each run.
INSTANTIATE_TEST_SUITE_P(Connections, StartupBbsdevTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace lintel::testing
