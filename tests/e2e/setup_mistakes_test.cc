// The mistakes a sysop makes setting the door up, each on the real binary
// run headless with standard error captured: the one diagnostic line says
// what was expected, where (the path as written, the directory tried) and
// what to do, while LINTEL.ERR keeps its fixed form. Then the set-ups of
// the BBS packages that must simply work: a variable in the drop file's
// path, byte-order marks, a UTF-8 caller name, a number too big for its field.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "tests/support/case_name.h"
#include "tests/support/door_process.h"

namespace e2e {
namespace {

using casename::CaseName;
using casename::PrintTo;

namespace fs = std::filesystem;

std::string FirstLines(const std::string& text, int count) {
  size_t at = 0;
  for (int n = 0; n < count && at != std::string::npos; ++n) at = text.find("\r\n", at) + 2;
  return text.substr(0, at);
}

void Config(TestNode& n, const std::string& line1) {
  WriteFile(n.dir / "DOOR.CFG", line1 + "\r\nTest BBS\r\nSam\r\nSysop\r\n");
}

// @ in an expected text stands for the node directory.
std::string InNode(std::string text, const fs::path& dir) {
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
    text.replace(at, 1, dir.string());
  return text;
}

struct Mistake {
  const char* name;
  std::function<void(TestNode&, DoorRun&)> make;
  std::vector<std::string> says;  // parts of what standard error gets
  int logged;                     // the error number LINTEL.ERR gets, 0 for none
  bool callGoesOn = false;        // a warning only: the plea is still shown
};

void PrintTo(const Mistake& m, std::ostream* os) { *os << m.name; }

const Mistake kMistakes[] = {
    {"NoConfigurationNamed",
     [](TestNode&, DoorRun& r) { r.args.clear(); },
     {"No Configuration file has been specified!", "beckon DOOR.CFG"},
     0},
    {"ConfigurationMissing",
     [](TestNode&, DoorRun& r) { r.args = {"nodes.cfg"}; },
     {"error 53 (File not found)", "nodes.cfg not found in @", "command line"},
     53},
    {"ConfigurationShort",
     [](TestNode& n, DoorRun& r) {
       WriteFile(n.dir / "DOOR.CFG", "DOOR.SYS\r\nTest BBS\r\n");
       r.args = {"door.cfg"};
     },
     {"error 62 (Input Past End)", "door.cfg has 2 lines", "4 lines: the drop file's path"},
     62},
    {"UnknownFormat",
     [](TestNode& n, DoorRun&) { Config(n, "doors.sys"); },
     {"No format is known for doors.sys", "name one of USERS.SYS, PCBOARD.SYS, DOOR.SYS"},
     0},
    {"DropFileMissing",
     [](TestNode& n, DoorRun&) { fs::remove(n.dir / "DOOR.SYS"); },
     {"DOOR.SYS not found in @", "line 1 of DOOR.CFG", "where the BBS writes its drop file"},
     53},
    {"DriveWithoutASetting",
     [](TestNode& n, DoorRun&) { Config(n, "c:\\bbs\\node1\\door.sys"); },
     {"error 76 (Path not found)", "C: has no directory: set LINTEL_DRIVE_C"},
     76},
    {"DirectoryMissing",
     [](TestNode& n, DoorRun&) { Config(n, (n.dir / "node9" / "door.sys").string()); },
     {"error 76 (Path not found)", "no directory @/node9"},
     76},
    {"ShortDoorSys",
     [](TestNode& n, DoorRun&) {
       WriteFile(n.dir / "DOOR.SYS", FirstLines(DoorSys("JOHN DOE", "38400"), 31));
     },
     {"DOOR.SYS has 31 lines", "the 52-line DOOR.SYS (choose it in the BBS's door setup)"},
     62},
    {"EmptyDoorSys",
     [](TestNode& n, DoorRun&) { WriteFile(n.dir / "DOOR.SYS", "COM1:\r\n"); },
     {"Error reading DOOR.SYS", "holds 7 bytes"},
     0},
    {"CountFileMissing",
     [](TestNode& n, DoorRun&) { fs::remove(n.dir / "BECK!.USR"); },
     {"BECK!.USR not found in @: create it holding 0"},
     53},
    {"CountFileIsADirectory",
     [](TestNode& n, DoorRun&) {
       fs::remove(n.dir / "BECK!.USR");
       fs::create_directory(n.dir / "BECK!.USR");
     },
     {"BECK!.USR (@/BECK!.USR) is a directory, not a file"},
     75},
    {"ModeFileMissing",
     [](TestNode& n, DoorRun&) { fs::remove(n.dir / "BECK!.SYS"); },
     {"BECK!.SYS not found in @: create it holding the plea mode"},
     53},
    {"VariableNotSet",
     [](TestNode& n, DoorRun&) { Config(n, "%NOSUCHNODE%door.sys"); },
     {"line 1 of DOOR.CFG: %NOSUCHNODE% is not set", "%NOSUCHNODE%door.sys not found"},
     53},
    {"SettingsMistyped",
     [](TestNode&, DoorRun& r) {
       r.env["LINTEL_CMO1"] = "stdio";
       r.env["lintel_com1"] = "stdio";
     },
     {"warning: LINTEL_CMO1 is not a setting", "lintel_com1 is not a setting",
      "did you mean LINTEL_COM1?"},
     0,
     true},
    {"CountFileNotACountFile",
     [](TestNode& n, DoorRun&) { WriteFile(n.dir / "BECK!.USR", "1x2\r\n\"JOHN DOE\",4\r\n"); },
     {"error 13 (Type Mismatch)", "BECK!.USR in @: line 1 is \"1x2\", not the number of callers",
      "leaves the file as it is"},
     13},
    {"ModeFileNoPleaMode",
     [](TestNode& n, DoorRun&) { WriteFile(n.dir / "BECK!.SYS", "abc\r\n"); },
     {"warning: BECK!.SYS holds \"abc\", which is no plea mode; it reads as 0"},
     0,
     true},
    {"ConfigurationInUtf16",
     [](TestNode& n, DoorRun&) {
       std::string utf16 = "\xFF\xFE";
       for (char c : std::string("DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n"))
         utf16 += std::string(1, c) + '\0';
       WriteFile(n.dir / "DOOR.CFG", utf16);
     },
     {"error 13 (Type Mismatch)",
      "DOOR.CFG is saved as UTF-16 text (it starts with the bytes FF FE)"},
     13},
    {"StaleDropFileBesideANewerOne",
     [](TestNode& n, DoorRun&) {
       WriteFile(n.dir / "DORINFO1.DEF", "Test BBS\r\nSam\r\nSysop\r\nCOM1\r\n");
       fs::last_write_time(n.dir / "DOOR.SYS",
                           fs::last_write_time(n.dir / "DOOR.SYS") - std::chrono::hours(3));
     },
     {"warning: DOOR.SYS may be left from an earlier call: beside it DORINFO1.DEF is 3 hours "
      "newer"},
     0,
     true},
    {"OnOffValueUnknown",
     [](TestNode&, DoorRun& r) { r.env["LINTEL_TELNET"] = "maybe"; },
     {"LINTEL_TELNET=maybe: wants on or off (or yes/no, true/false, 1/0)"},
     68},
};

class SetupMistakes : public ::testing::TestWithParam<Mistake> {};

TEST_P(SetupMistakes, OneLineSaysWhatToDo) {
  const Mistake& m = GetParam();
  TestNode node(std::string("mistake-") + m.name);
  DoorRun run = node.Run();
  run.stderrPath = node.dir / "stderr.txt";
  m.make(node, run);
  DoorProcess door(run);
  if (m.callGoesOn) {
    ASSERT_TRUE(door.WaitForText("time(s) so far.", 8000)) << door.Caller().Text();
    door.Send("\r");
  }
  EXPECT_EQ(door.Wait(8000), 0);
  const std::string said = ReadFile(node.dir / "stderr.txt");
  for (const std::string& part : m.says) {
    EXPECT_NE(said.find(InNode(part, node.dir)), std::string::npos)
        << "missing: " << InNode(part, node.dir) << "\nin: " << said;
  }
  // Every line is a diagnostic line of its own.
  EXPECT_TRUE(std::regex_match(said, std::regex("(beckon: [^\n]+\n)+"))) << said;

  const std::string log = ReadFile(node.dir / "LINTEL.ERR");
  if (m.logged == 0) {
    EXPECT_EQ(log, "");
  } else {
    const std::string number = (m.logged < 10 ? " " : "") + std::to_string(m.logged);
    EXPECT_TRUE(std::regex_match(log, std::regex("Lintel: ERROR #  " + number +
                                                 "  in Line \\d+  ON \\d\\d-\\d\\d-\\d{4} AT "
                                                 "\\d\\d:\\d\\d:\\d\\d\r\n")))
        << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupMistakes, ::testing::ValuesIn(kMistakes), CaseName);

struct Fits {
  const char* name;
  std::function<void(TestNode&, DoorRun&)> make;
  const char* pleaShows;
  std::function<void(TestNode&)> check;  // the files after the call
};

void PrintTo(const Fits& f, std::ostream* os) { *os << f.name; }

const Fits kFits[] = {
    {"OneConfigurationForEveryNode",
     [](TestNode& n, DoorRun& r) {
       Config(n, "%SBBSNODE%door.sys");
       r.env["SBBSNODE"] = n.dir.string() + "/";
     },
     "JOHN DOE you have played", nullptr},
    {"ByteOrderMarks",
     [](TestNode& n, DoorRun&) {
       WriteFile(n.dir / "DOOR.CFG",
                 "\xEF\xBB\xBF"
                 "DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n");
       WriteFile(n.dir / "DOOR.SYS", "\xEF\xBB\xBF" + DoorSys("JOHN DOE", "38400"));
     },
     "JOHN DOE you have played", [](TestNode& n) { EXPECT_EQ(n.DropLines().at(0), "COM1:"); }},
    {"Utf8CallerNameFoundInTheCountFile",
     [](TestNode& n, DoorRun&) {
       WriteFile(n.dir / "DOOR.SYS", WithLine(DoorSys("JOHN DOE", "38400"), 10, "JOS\xC3\x89 DOE"));
       WriteFile(n.dir / "BECK!.USR", "1\r\n\"JOS\x90 DOE\",4\r\n");
     },
     "this door 5 time(s) so far.",
     [](TestNode& n) { EXPECT_EQ(n.Counts(), "1\r\n\"JOS\x90 DOE\",5\r\n"); }},
    {"OnOffAsYesOrNo", [](TestNode&, DoorRun& r) { r.env["LINTEL_TELNET"] = "no"; },
     "JOHN DOE you have played", nullptr},
    {"NumberTooBigForItsFieldGoesBackAsRead",
     [](TestNode& n, DoorRun&) {
       WriteFile(n.dir / "DOOR.SYS", WithLine(DoorSys("JOHN DOE", "38400"), 16, "32768"));
     },
     "JOHN DOE you have played", [](TestNode& n) { EXPECT_EQ(n.DropLines().at(15), "32768"); }},
};

class FitsEveryBbs : public ::testing::TestWithParam<Fits> {};

TEST_P(FitsEveryBbs, TheCallGoesOnAndNothingIsSaid) {
  const Fits& f = GetParam();
  TestNode node(std::string("fits-") + f.name);
  DoorRun run = node.Run();
  run.stderrPath = node.dir / "stderr.txt";
  f.make(node, run);
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText(f.pleaShows, 8000)) << door.Caller().Text();
  door.Send("\r");
  EXPECT_EQ(door.Wait(5000), 0);
  EXPECT_EQ(ReadFile(node.dir / "stderr.txt"), "");
  EXPECT_FALSE(fs::exists(node.dir / "LINTEL.ERR"));
  if (f.check) f.check(node);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitsEveryBbs, ::testing::ValuesIn(kFits), CaseName);

}  // namespace
}  // namespace e2e
