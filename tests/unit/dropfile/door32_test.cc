// DOOR32.SYS as BBS packages write it (LF-only and CR LF, local, stdio and
// socket calls): the fields and the line after reading, and that nothing is
// written back; the selection by the path; short files, extra lines and
// the connection types line by line.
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

// Reads DOOR32.SYS through ReadDropFile, which picks the format from the path, and compares the
// door's state and line defaults with what is expected. Fixture directories supply whole files
// together with a list of expected fields, while a table of short byte strings covers single rules
// such as handles, missing lines and blanks. A last group names files that do not exist, so that
// the choice of format can be seen without any contents. The tests work in a directory of their
// own, and fixture files are copied there before they are read.
struct Door32Fixture {
  const char* name;  // fixture directory
  const char* line;  // door.lineDefaults.line after reading
  bool telnet;
};

// Only a socket call gives a line name, here descriptor 7; stdio, local and serial calls leave it
// empty with telnet off.
constexpr Door32Fixture kFixtures[] = {
    {.name = "door32-synchronet-socket", .line = "fd:7", .telnet = true},
    {.name = "door32-mystic-stdio", .line = "", .telnet = false},
    {.name = "door32-enigma-local", .line = "", .telnet = false},
    {.name = "door32-serial-ascii", .line = "", .telnet = false},
};

class Door32FixtureTest : public NodeDirTest, public ::testing::WithParamInterface<Door32Fixture> {
 protected:
  fs::path Fixture() const { return FixtureDir(GetParam().name); }
  // The drop file of the fixture, whatever case its name has.
  fs::path DropFile() const {
    // Takes the first entry that is not fields.txt. Directory order is unspecified, so a fixture
    // must hold just these two files or the choice becomes arbitrary.
    for (const auto& entry : fs::directory_iterator(Fixture())) {
      if (entry.path().filename() != "fields.txt") return entry.path();
    }
    // An empty path, when the directory holds nothing but fields.txt; the copy that follows then
    // fails.
    return {};
  }
  void ReadAsStartup() {
    // The copy keeps the spelling of the fixture's name, while the path below asks for DOOR32.SYS
    // in capitals, so the lookup has to ignore case.
    fs::copy_file(DropFile(), Node(DropFile().filename()));
    // Kept in the state as well as passed on, as WriteDropFile is given only the door and no path.
    state().dropFilePath = DosPath("DOOR32.SYS");
    ReadDropFile(door(), state().dropFilePath);
  }
};

TEST_P(Door32FixtureTest, FieldsAndLineAfterReading) {
  ReadAsStartup();
  std::istringstream fields(ReadBytes(Fixture() / "fields.txt"));
  std::string line;
  while (std::getline(fields, line)) {
    // Every line of fields.txt needs an '=', and the first one ends the name.
    size_t eq = line.find('=');
    EXPECT_EQ(FieldText(state(), line.substr(0, eq)), line.substr(eq + 1)) << line.substr(0, eq);
  }
  EXPECT_EQ(door().lineDefaults.line, GetParam().line);
  EXPECT_EQ(door().lineDefaults.telnet, GetParam().telnet);
  // Reading this format sets no character set, whichever fixture is used.
  EXPECT_EQ(door().lineDefaults.charset, "");
}

TEST_P(Door32FixtureTest, NothingIsWrittenBackAndNothingShown) {
  ReadAsStartup();
  // Differs from what was read, so a writer would have to change the bytes.
  state().minutesLeft = 17;
  WriteDropFile(door());
  EXPECT_EQ(ReadBytes(Node(DropFile().filename())), ReadBytes(DropFile()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_EQ(fake().local.BellCount(), 0);
  // Leaving the file alone must not be reported as a failed write either.
  EXPECT_EQ(ScreenText().find("Error writing"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Door32FixtureTest, ::testing::ValuesIn(kFixtures), CaseName);

// A DOOR32.SYS given as bytes, and what reading it gives.
struct Door32Bytes {
  const char* label;
  std::string_view bytes;
  // Compared as text, and only for the fields named; -1 stands for yes and 0 for no.
  std::vector<std::pair<std::string, std::string>> fields;
  const char* line;
  bool telnet;
};

const Door32Bytes kByteCases[] = {
    {.label = "ShortFileLeavesTheMissingLinesEmpty",
     .bytes = "2\n4\n57600\nBBS\n3\nAl Short\n",
     .fields = {{"comPort", "1"},
                {"callerName", "Al Short"},
                {"callerAlias", ""},
                {"securityLevel", "0"},
                {"minutesLeftAtStart", "0"},
                {"ansiDetected", "0"},
                {"nodeNumber", "0"}},
     .line = "fd:4",
     .telnet = true},
    {.label = "ExtraLinesAreIgnored",
     .bytes =
         "2\r\n-1\r\n9600\r\nBBS\r\n1\r\nEve\r\nEVE\r\n10\r\n30\r\n1\r\n5\r\nmore\r\nand more\r\n",
     .fields = {{"callerName", "Eve"}, {"nodeNumber", "5"}, {"minutesLeftAtStart", "30"}},
     .line = "",
     .telnet = false},
    {.label = "LinesAreTrimmed",
     .bytes = "  2  \n  6 \n 19200 \n BBS \n 8 \n  Tom Blank  \n TB \n 40 \n 12 \n 1 \n 2 \n",
     .fields = {{"baudRate", "19200"},
                {"callerName", "Tom Blank"},
                {"callerAlias", "TB"},
                {"userRecordNumber", "8"},
                {"minutesLeftAtStart", "12"},
                {"colorEnabled", "-1"}},
     .line = "fd:6",
     .telnet = true},
    {.label = "HandleZeroIsADescriptor",
     .bytes = "2\n0\n38400\nBBS\n1\nZed\nZ\n10\n10\n1\n1\n",
     .fields = {{"comPort", "1"}},
     .line = "fd:0",
     .telnet = true},
    {.label = "TelnetWithoutAHandleIsStdio",
     .bytes = "2\n\n38400\nBBS\n1\nZed\nZ\n10\n10\n1\n1\n",
     .fields = {{"comPort", "1"}, {"baudRate", "38400"}},
     .line = "",
     .telnet = false},
    {.label = "SerialHandleIsNotUsed",
     .bytes = "1\n5\n2400\nBBS\n1\nZed\nZ\n10\n10\n1\n1\n",
     .fields = {{"comPort", "1"}, {"baudRate", "2400"}},
     .line = "",
     .telnet = false},
    {.label = "LocalCallIgnoresItsHandle",
     .bytes = "0\n5\n38400\nBBS\n1\nZed\nZ\n10\n10\n1\n1\n",
     .fields = {{"comPort", "0"}, {"baudRate", "LOCAL"}},
     .line = "",
     .telnet = false},
    {.label = "AsciiCallerHasNoColour",
     .bytes = "2\n5\n38400\nBBS\n1\nZed\nZ\n10\n10\n0\n1\n",
     .fields = {{"ansiDetected", "0"}, {"colorEnabled", "0"}, {"graphicsText", "0"}},
     .line = "fd:5",
     .telnet = true},
    {.label = "AvatarAndRipCallersSpeakAnsi",
     .bytes = "2\n5\n38400\nBBS\n1\nZed\nZ\n10\n10\n3\n1\n",
     .fields = {{"ansiDetected", "-1"}, {"colorEnabled", "-1"}, {"graphicsText", "3"}},
     .line = "fd:5",
     .telnet = true},
    {.label = "EmptyFileIsALocalCall",
     .bytes = "",
     .fields = {{"comPort", "0"}, {"baudRate", "LOCAL"}, {"dropFileKind", "10"}},
     .line = "",
     .telnet = false},
};

class Door32BytesTest : public NodeDirTest, public ::testing::WithParamInterface<Door32Bytes> {};

TEST_P(Door32BytesTest, Reads) {
  const Door32Bytes& c = GetParam();
  Put("DOOR32.SYS", c.bytes);
  // Goes through the choice by path and not straight to a reader, so the file name has to select
  // the format too.
  ReadDropFile(door(), DosPath("DOOR32.SYS"));
  for (const auto& [name, value] : c.fields) EXPECT_EQ(FieldText(state(), name), value) << name;
  EXPECT_EQ(door().lineDefaults.line, c.line);
  EXPECT_EQ(door().lineDefaults.telnet, c.telnet);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Door32BytesTest, ::testing::ValuesIn(kByteCases), CaseName);

struct Door32Path {
  const char* label;
  const char* path;
  int16_t kind;
};

// The end of the path decides, so XDOOR32.SYS counts as DOOR32.SYS. DOOR.SYS is the near miss that
// must keep its own kind.
constexpr Door32Path kPaths[] = {
    {"Door32Sys", "P:\\DOOR32.SYS", Door32Sys},
    {"NameEndingInDoor32Sys", "P:\\NODE1\\XDOOR32.SYS", Door32Sys},
    {"DoorSysIsNotDoor32Sys", "P:\\DOOR.SYS", DoorSys},
};

class Door32PathTest : public NodeDirTest, public ::testing::WithParamInterface<Door32Path> {};

TEST_P(Door32PathTest, MissingFileIsFileNotFoundOfItsKind) {
  try {
    ReadDropFile(door(), GetParam().path);
    FAIL() << "read a missing file";
  } catch (const DoorError& e) {
    // Either number will do, as the point is that a missing file surfaces as a DoorError.
    EXPECT_TRUE(e.errNumber == 53 || e.errNumber == 76) << e.errNumber;
  }
  // Still set after the throw, so the kind has to be stored before the file is opened.
  EXPECT_EQ(state().dropFileKind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Paths, Door32PathTest, ::testing::ValuesIn(kPaths), CaseName);

}  // namespace
}  // namespace lintel::testing
