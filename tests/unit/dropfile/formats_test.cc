// Each format, remote and local call (and as WWIV writes them), from its
// fixture directory: the fields after reading, and the exact files after a
// write-back with nothing changed and with the sysop's changes.
#include <gtest/gtest.h>

#include <sstream>

#include "door/base/door_error.h"
#include "dropfile/select.h"
#include "tests/support/case_name.h"
#include "tests/support/dropfile_support.h"

namespace lintel::testing {
namespace {

using casename::CaseName;
using casename::PrintTo;

struct FormatCase {
  const char* name;      // fixture directory
  const char* dropFile;  // the name the configuration gives, variables put in
};

constexpr FormatCase kCases[] = {
    {.name = "doorsys-remote", .dropFile = "DOOR.SYS"},
    {.name = "doorsys-local", .dropFile = "DOOR.SYS"},
    {.name = "callinfo-remote", .dropFile = "CALLINFO.BBS"},
    {.name = "callinfo-local", .dropFile = "CALLINFO.BBS"},
    {.name = "dorinfo-remote", .dropFile = "DORINFO2.DEF"},
    {.name = "dorinfo-local", .dropFile = "DORINFO1.DEF"},
    {.name = "dorinfo-wwiv", .dropFile = "dorinfo1.def"},
    {.name = "sfdoors-remote", .dropFile = "SFDOORS.DAT"},
    {.name = "sfdoors-local", .dropFile = "SFDOORS.DAT"},
    {.name = "chaintxt-remote", .dropFile = "CHAIN.TXT"},
    {.name = "chaintxt-local", .dropFile = "CHAIN.TXT"},
    // As WWIV's %C names it.
    {.name = "chaintxt-wwiv", .dropFile = "chain.txt"},
    {.name = "userinfo-remote", .dropFile = "USERINFO.DAT"},
    {.name = "userinfo-local", .dropFile = "USERINFO.DAT"},
    {.name = "gtuser-remote", .dropFile = "GTUSER.BBS"},
    {.name = "gtuser-local", .dropFile = "GTUSER.BBS"},
    {.name = "pcboard-remote", .dropFile = "PCBOARD.SYS"},
    {.name = "pcboard-local", .dropFile = "PCBOARD.SYS"},
    {.name = "userssys-remote", .dropFile = "USERS.SYS"},
    {.name = "userssys-local", .dropFile = "USERS.SYS"},
};

class FormatTest : public NodeDirTest, public ::testing::WithParamInterface<FormatCase> {
 protected:
  fs::path Fixture() const { return FixtureDir(GetParam().name); }

  void CopyInputs() {
    for (const auto& entry : fs::directory_iterator(Fixture())) {
      if (entry.is_regular_file() && entry.path().filename() != "fields.txt") {
        fs::copy_file(entry.path(), dir_ / entry.path().filename());
      }
    }
  }

  // Reads the drop file as start-up does: the configuration left open
  // after its four lines, the mode derived from the speed.
  void ReadAsStartup() {
    if (fs::exists(Node("DOOR.CFG"))) {
      door().configFile = TextRecordFile::OpenForInput(DosPath("DOOR.CFG"), Sharing::Shared);
      for (int i = 0; i < 4; ++i) door().configFile.ReadLine();
    }
    state().dropFilePath = DosPath(GetParam().dropFile);
    ReadDropFile(door(), state().dropFilePath);
    state().localMode = state().baudRate == "LOCAL" ? 1 : 0;
  }

  // The files of expected/ compared with those of the node directory.
  void ExpectFiles(const std::string& expected) {
    fs::path want = Fixture() / expected;
    if (!fs::exists(want)) {
      // Read-only formats: every input file is as it was.
      for (const auto& entry : fs::directory_iterator(Fixture())) {
        if (!entry.is_regular_file() || entry.path().filename() == "fields.txt") continue;
        EXPECT_EQ(ReadBytes(Node(entry.path().filename())), ReadBytes(entry.path()))
            << entry.path().filename();
      }
      return;
    }
    for (const auto& entry : fs::directory_iterator(want)) {
      EXPECT_EQ(ReadBytes(Node(entry.path().filename())), ReadBytes(entry.path()))
          << expected << "/" << entry.path().filename().string();
    }
  }
};

static int16_t Toggled(int16_t flag) { return flag == -1 ? 0 : -1; }

TEST_P(FormatTest, FieldsAfterReading) {
  CopyInputs();
  ReadAsStartup();
  std::istringstream fields(ReadBytes(Fixture() / "fields.txt"));
  std::string line;
  while (std::getline(fields, line)) {
    size_t eq = line.find('=');
    std::string name = line.substr(0, eq);
    EXPECT_EQ(FieldText(state(), name), line.substr(eq + 1)) << name;
  }
}

TEST_P(FormatTest, WriteBackUnchanged) {
  CopyInputs();
  ReadAsStartup();
  state().minutesLeft = state().minutesLeftAtStart;
  WriteDropFile(door());
  ExpectFiles("unchanged");
}

TEST_P(FormatTest, WriteBackWithSysopChanges) {
  CopyInputs();
  ReadAsStartup();
  DoorState& s = state();
  s.minutesLeft = 17;
  s.minutesUsed = 43;
  s.securityLevel += 1;
  s.printerOn = Toggled(s.printerOn);
  s.pageBell = Toggled(s.pageBell);
  s.callerAlarm = Toggled(s.callerAlarm);
  s.sysopFlagText = "X";
  s.minutesAdjust = 10;
  WriteDropFile(door());
  ExpectFiles("changed");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FormatTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace lintel::testing
