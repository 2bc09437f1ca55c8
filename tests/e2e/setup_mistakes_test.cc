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
    {"TcpPortOutOfRange",
     [](TestNode&, DoorRun& r) { r.env["LINTEL_COM1"] = "tcp:127.0.0.1:99999"; },
     {"LINTEL_COM1=tcp:127.0.0.1:99999: the port 99999 is not a port number from 1 to 65535"},
     68},
    {"StandardErrorSettingUnknown",
     [](TestNode&, DoorRun& r) { r.env["LINTEL_STDERR"] = "maybe"; },
     {"warning: LINTEL_STDERR=maybe: wants on or off"},
     0,
     true},
    {"OneUnsetNameManyTimes",
     [](TestNode& n, DoorRun&) {
       std::string line;
       for (int i = 0; i < 20000; ++i) line += "%A%";
       Config(n, line + "DOOR.SYS");
     },
     {"warning: line 1 of DOOR.CFG: %A% is not set", "error 75 (Path/File access error)",
      "longer than the 255 a file system allows"},
     75},
};

// LINTEL_COM1=fd:N for a descriptor the BBS did not pass: the door's own
// descriptors (its log, the hang-up pipe, the system log's socket, the
// sysop's terminal) take the
// low numbers, and none of them may become the caller's line. The shell
// closes 3-9 before it starts the door, as a BBS that opens with
// close-on-exec would.
Mistake DescriptorNotPassed(int fd) {
  static const std::vector<std::string> kNames = {"Descriptor3NotPassed", "Descriptor4NotPassed",
                                                  "Descriptor5NotPassed", "Descriptor6NotPassed",
                                                  "Descriptor7NotPassed"};
  return {kNames.at(static_cast<size_t>(fd - 3)).c_str(),
          [fd](TestNode& n, DoorRun& r) {
            r.program = "/bin/sh";
            r.args = {"-c", "exec 3<&- 4<&- 5<&- 6<&- 7<&- 8<&- 9<&- \"$0\" DOOR.CFG",
                      BeckonBinary().string()};
            r.env["LINTEL_COM1"] = "fd:" + std::to_string(fd);
            r.env["LINTEL_LOG"] = (n.dir / "beckon.log").string();
            r.env["LINTEL_CMO1"] = "a warning, so that the system log is opened early";
            r.sysopPty = true;  // the sysop's terminal opened before the line
          },
          {"LINTEL_COM1=fd:" + std::to_string(fd) + ": descriptor " + std::to_string(fd) +
           " was not passed by the BBS (is it close-on-exec?)"},
          68};
}

std::vector<Mistake> AllMistakes() {
  std::vector<Mistake> all(std::begin(kMistakes), std::end(kMistakes));
  for (int fd = 3; fd <= 7; ++fd) all.push_back(DescriptorNotPassed(fd));
  return all;
}

class SetupMistakes : public ::testing::TestWithParam<Mistake> {};

TEST_P(SetupMistakes, OneLineSaysWhatToDo) {
  const Mistake& m = GetParam();
  TestNode node(std::string("mistake-") + m.name);
  DoorRun run = node.Run();
  run.stderrPath = node.dir / "stderr.txt";
  m.make(node, run);
  const bool hadCounts = fs::is_regular_file(node.dir / "BECK!.USR");
  const std::string countsBefore = hadCounts ? node.Counts() : "";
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
  // Every line is a diagnostic line of its own, and a short one.
  EXPECT_TRUE(std::regex_match(said, std::regex("(beckon: [^\n]{1,2100}\n){1,4}"))) << said;
  // A refused call counts nobody: the count file is as it was.
  if (!m.callGoesOn && hadCounts) {
    EXPECT_EQ(node.Counts(), countsBefore);
  }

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

INSTANTIATE_TEST_SUITE_P(Cases, SetupMistakes, ::testing::ValuesIn(AllMistakes()), CaseName);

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

// Too few descriptors for the door's files: error 67, named for what it is
// and with its own fix, not the drop file's. The limit at which a file
// first fails depends on the build (a sanitizer's runtime holds some), so
// the limits are tried upwards until one does.
TEST(SetupMistakesLimits, TooManyFilesSaysHowToRaiseTheLimit) {
  TestNode node("too-many-files");
  bool seen = false;
  for (int limit = 4; limit <= 40 && !seen; ++limit) {
    DoorRun run = node.Run();
    run.stderrPath = node.dir / "stderr.txt";
    run.program = "/bin/sh";
    run.args = {"-c", "ulimit -n " + std::to_string(limit) + "; exec \"$0\" DOOR.CFG",
                BeckonBinary().string()};
    DoorProcess door(run);
    door.Wait(8000);
    const std::string said = ReadFile(node.dir / "stderr.txt");
    if (!Contains(said, "error 67")) continue;
    seen = true;
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    EXPECT_TRUE(Contains(said, "error 67 (Too many files)")) << said;
    EXPECT_TRUE(Contains(said, "raise the open-file limit (ulimit -n)")) << said;
    EXPECT_FALSE(Contains(said, "where the BBS writes its drop file")) << said;
  }
  EXPECT_TRUE(seen) << "no limit made the door run out of descriptors";
}

// Two nodes set up with one DOOR.CFG: the second door finds the first one's
// call on the drop file and refuses, counting nobody and writing nothing
// back, and names the process that holds it.
TEST(SetupMistakesTwoNodes, OneConfigurationForTwoNodesRefusesTheSecondCall) {
  TestNode node("two-nodes-one-cfg");
  DoorRun first = node.Run();
  DoorProcess one(first);
  ASSERT_TRUE(one.WaitForText("time(s) so far.", 8000)) << one.Caller().Text();
  const std::string dropBefore = ReadFile(node.dir / "DOOR.SYS");

  DoorRun second = node.Run();
  second.stderrPath = node.dir / "stderr.txt";
  DoorProcess two(second);
  EXPECT_EQ(two.Wait(8000), 0);
  const std::string said = ReadFile(node.dir / "stderr.txt");
  EXPECT_NE(said.find("error 70 (Permission denied)"), std::string::npos) << said;
  EXPECT_NE(said.find("is in use by another call: process " + std::to_string(one.pid())),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("give each node its own configuration"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(node.dir / "DOOR.SYS"), dropBefore) << "the refused call wrote it back";
  EXPECT_EQ(node.Counts(), "1\r\n\"JOHN DOE\",1\r\n") << "counted once, by the first call";

  one.Send("\r");
  EXPECT_EQ(one.Wait(8000), 0);
  EXPECT_EQ(node.Counts(), "1\r\n\"JOHN DOE\",1\r\n");
  // Once that call is over the next one on the node goes ahead.
  DoorProcess three(node.Run());
  ASSERT_TRUE(three.WaitForText("2 time(s) so far.", 8000)) << three.Caller().Text();
  three.Send("\r");
  EXPECT_EQ(three.Wait(8000), 0);
}

}  // namespace
}  // namespace e2e
