// beckon --check on the real binary, for the set-up mistakes sysops make
// and for a node that is right: each finding names what to fix, the exit
// code says whether a call would work, and the run leaves every file of the
// node as it was (no LINTEL.ERR, no log, no count, no write-back). Then the
// command lines the program does not take.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <functional>
#include <map>

#include "tests/support/case_name.h"
#include "tests/support/door_process.h"

namespace e2e {
namespace {

using casename::CaseName;
using casename::PrintTo;

namespace fs = std::filesystem;

// Maps each file name in the node directory to its contents, so comparing two snapshots shows a
// file added, removed or rewritten. Modes and times are not part of it.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    // The command line test sends the program's standard error to this file inside the node
    // directory. Counting it would make the before and after snapshots differ on output the test
    // itself asked for.
    if (e.path().filename() != "stderr.txt")
      files[e.path().filename().string()] = ReadFile(e.path());
  }
  return files;
}

// Cuts after the count-th CR LF and keeps that line end: "a\r\nb\r\n" with count 1 finds the CR at
// 1, steps to 3 and returns "a\r\n". The text must hold at least count line ends.
std::string FirstLines(const std::string& text, int count) {
  size_t at = 0;
  for (int n = 0; n < count && at != std::string::npos; ++n) at = text.find("\r\n", at) + 2;
  return text.substr(0, at);
}

void Config(TestNode& n, const std::string& line1) {
  WriteFile(n.dir / "DOOR.CFG", line1 + "\r\nTest BBS\r\nSam\r\nSysop\r\n");
}

// Little-endian with the byte order mark FF FE in front, so "D" becomes FF FE 44 00. It fits ASCII
// only, since the high byte is always zero. The zero is added as a char because a "\0" literal
// would append nothing.
std::string Utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) out += std::string(1, c) + '\0';
  return out;
}

void Age(const fs::path& p, std::chrono::hours by) {
  fs::last_write_time(p, fs::last_write_time(p) - by);
}

// Stands in the cases for a pty of 60 columns and 20 rows the test opens.
constexpr const char* kSmallPty = "(small pty)";

// One set-up and what the check must say about it. The function make changes a node that is
// otherwise ready to run, so a case holds only its own mistake.
struct CheckCase {
  const char* name;
  std::function<void(TestNode&, DoorRun&)> make;
  std::vector<std::string> says;  // parts of the report; @ stands for the node directory
  // 0 when a call would work, which includes reports with nothing worse than a warning; 1 when the
  // report holds an error.
  int exitCode;
  // Needed where the mistake is a file mode: root passes permission checks, so the file would open
  // and the error would never show.
  bool withoutRoot = false;
};

// googletest finds this overload by the argument's type and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

const CheckCase kCases[] = {
    {"CleanNode",
     [](TestNode&, DoorRun&) {},
     {"ok: configuration DOOR.CFG (@/DOOR.CFG): line 1 \"DOOR.SYS\" is the drop file @/DOOR.SYS",
      "52 lines", "the caller is \"JOHN DOE\", a remote call on port 1",
      "BECK!.USR: 0 callers; this caller would be added", "0 errors", "a call would work"},
     0},
    // A caller an earlier version stored with a blank after the name keeps
    // the count, as the run counter keeps it.
    {"CountUnderTheOldName",
     [](TestNode& n, DoorRun&) { WriteFile(n.dir / "BECK!.USR", "1\r\n\"JOHN DOE \",6\r\n"); },
     {"BECK!.USR: 1 callers; this caller has run the door 6 times", "0 errors"},
     0},
    {"VariableInLowerCase",
     [](TestNode& n, DoorRun& r) {
       // The configuration spells the variable in lower case while the environment has it in upper
       // case. The value ends in a slash because the file name follows the variable directly.
       Config(n, "%node_dir%door.sys");
       r.env["NODE_DIR"] = n.dir.string() + "/";
     },
     {"line 1 \"%node_dir%door.sys\" is the drop file @/DOOR.SYS (NODE_DIR=@/)", "0 errors"},
     0},
    {"NoArgument",
     [](TestNode&, DoorRun& r) { r.args = {"--check"}; },
     {"error: No Configuration file has been specified!", "beckon DOOR.CFG [/n]"},
     1},
    {"ConfigurationMissing",
     [](TestNode&, DoorRun& r) {
       r.args = {"--check", "NOPE.CFG"};
     },
     {"error: NOPE.CFG not found in @", "(error 53, File not found)", "a call would fail"},
     1},
    {"DropFileMissing",
     [](TestNode& n, DoorRun&) { fs::remove(n.dir / "DOOR.SYS"); },
     {"DOOR.SYS not found in @", "where the BBS writes its drop file"},
     1},
    {"DoorSysOf51Lines",
     [](TestNode& n, DoorRun&) {
       // The clean node's report counts 52 lines, so 51 is the nearest length that must fail.
       WriteFile(n.dir / "DOOR.SYS", FirstLines(DoorSys("JOHN DOE", "38400"), 51));
     },
     {"DOOR.SYS has 51 lines", "(error 62, Input Past End)"},
     1},
    {"UnknownDropFileName",
     [](TestNode& n, DoorRun&) { Config(n, "doors.sys"); },
     {"error: Configuration error! No format is known for doors.sys"},
     1},
    {"CountFileOfText",
     [](TestNode& n, DoorRun&) { WriteFile(n.dir / "BECK!.USR", "Callers of my BBS\r\n"); },
     {"BECK!.USR in @: line 1 is \"Callers of my BBS\", not the number of callers",
      "leaves the file as it is", "(error 13, Type Mismatch)"},
     1},
    {"CountFileBinary",
     [](TestNode& n, DoorRun&) {
       // The literal is split because a hex escape takes every hex digit after it: unsplit, the E
       // of ELF would become part of \x7f.
       WriteFile(n.dir / "BECK!.USR",
                 "\x7f"
                 "ELF\x02\x01");
     },
     {"line 1 is \"\\x7FELF\\x02\\x01\", not the number of callers"},
     1},
    {"CountFile1x2",
     [](TestNode& n, DoorRun&) { WriteFile(n.dir / "BECK!.USR", "1x2\r\n"); },
     {"line 1 is \"1x2\", not the number of callers"},
     1},
    {"ModeFileAbc",
     [](TestNode& n, DoorRun&) { WriteFile(n.dir / "BECK!.SYS", "abc\r\n"); },
     {"warning: BECK!.SYS holds \"abc\", which is no plea mode; it reads as 0",
      "a call would work"},
     0},
    {"CountFileUnwritable",
     [](TestNode& n, DoorRun&) { fs::permissions(n.dir / "BECK!.USR", fs::perms(0444)); },
     {"may not write BECK!.USR (@/BECK!.USR: owner ", "mode 0444)", "chown or chmod"},
     1,
     true},
    {"ConfigurationUnreadable",
     [](TestNode& n, DoorRun&) { fs::permissions(n.dir / "DOOR.CFG", fs::perms(0200)); },
     {"DOOR.CFG", "(error 75, Path/File access error)"},
     1,
     true},
    {"DescriptorNotOpen",
     [](TestNode&, DoorRun& r) { r.env["LINTEL_COM1"] = "fd:9"; },
     {"error: LINTEL_COM1=fd:9: descriptor 9 is not open", "without close-on-exec"},
     1},
    {"PortOutOfRange",
     [](TestNode&, DoorRun& r) { r.env["LINTEL_COM1"] = "tcp:127.0.0.1:99999"; },
     {"LINTEL_COM1=tcp:127.0.0.1:99999: the port 99999 is not a port number from 1 to 65535"},
     1},
    {"Utf16Configuration",
     [](TestNode& n, DoorRun&) {
       WriteFile(n.dir / "DOOR.CFG", Utf16("DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n"));
     },
     {"DOOR.CFG is saved as UTF-16 text (it starts with the bytes FF FE): save it as plain text"},
     1},
    {"StaleDoorSysBesideANewerDorinfo",
     [](TestNode& n, DoorRun&) {
       // Written after the node's DOOR.SYS, which is then aged by 24 hours, so the gap is a full
       // 24 hours plus a moment and the report says 24.
       WriteFile(n.dir / "DORINFO1.DEF", "Test BBS\r\nSam\r\nSysop\r\nCOM1\r\n");
       Age(n.dir / "DOOR.SYS", std::chrono::hours(24));
     },
     {"warning: DOOR.SYS may be left from an earlier call: beside it DORINFO1.DEF is 24 hours "
      "newer",
      "a call would work"},
     0},
    {"SettingMisspelt",
     [](TestNode&, DoorRun& r) { r.env["LINTEL_CONSOL"] = "none"; },
     {"warning: LINTEL_CONSOL is not a setting of the door and is ignored: did you mean "
      "LINTEL_CONSOLE?",
      "a call would work"},
     0},
    {"LogIsALink",
     [](TestNode& n, DoorRun&) { fs::create_symlink("/tmp/elsewhere.err", n.dir / "LINTEL.ERR"); },
     {"LINTEL.ERR (@/LINTEL.ERR", "is a symbolic link, which the door never writes through"},
     1},
    {"SysopTerminalTooSmall",
     [](TestNode&, DoorRun& r) { r.env["LINTEL_CONSOLE"] = kSmallPty; },
     {"warning: LINTEL_CONSOLE=", "is 60x20: the door draws 80x25", "a call would work"},
     0},
    {"LocalCallOnThisTerminal",
     [](TestNode& n, DoorRun& r) {
       WriteFile(n.dir / "DOOR.SYS", DoorSys("SAM SYSOP", "LOCAL"));
       r.env.erase("LINTEL_CONSOLE");
     },
     {"the caller is \"SAM SYSOP\", a local call",
      "ok: the terminal on standard input and output is 80x25"},
     0},
};

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, SaysWhatToFixAndTouchesNothing) {
  const CheckCase& c = GetParam();
  TestNode node(std::string("check-") + c.name);
  DoorRun run = node.Run();
  run.args = {"--check", "DOOR.CFG"};
  run.withoutRoot = c.withoutRoot;
  // Runs after the default arguments are set, so a case can replace them, and before the snapshot,
  // so the files it changes count as the starting state.
  c.make(node, run);
  PtyCaller small;
  winsize size{.ws_row = 20, .ws_col = 60, .ws_xpixel = 0, .ws_ypixel = 0};
  ASSERT_EQ(ioctl(small.SlaveFd(), TIOCSWINSZ, &size), 0);
  // The path of the pty is known only at run time, so the table carries a marker that is swapped
  // for it here.
  if (run.env["LINTEL_CONSOLE"] == kSmallPty) run.env["LINTEL_CONSOLE"] = small.Path();
  // The unprivileged run must be able to enter the node directory and create files there, so that
  // the mode set by the case is what stops it.
  if (c.withoutRoot) fs::permissions(node.dir, fs::perms(0777));
  const auto before = Snapshot(node.dir);
  DoorProcess door(run);
  EXPECT_EQ(door.Wait(8000), c.exitCode) << door.CallerBytes();
  // Output can still be waiting in the pty when the process has ended, so it is read once more
  // before the report is judged.
  door.Pump(50);
  const std::string report = door.CallerBytes();
  for (std::string part : c.says) {
    // Each @ becomes the node directory, so "NOPE.CFG not found in @" asks for the full path. The
    // search resumes inside the inserted text, so that path must hold no @ itself.
    for (size_t at = part.find('@'); at != std::string::npos; at = part.find('@', at + 1))
      part.replace(at, 1, node.dir.string());
    EXPECT_NE(report.find(part), std::string::npos) << "missing: " << part << "\nin: " << report;
  }
  EXPECT_NE(report.find("beckon --check: "), std::string::npos) << "the summary line";
  EXPECT_EQ(Snapshot(node.dir), before) << "a check writes nothing";
}

// googletest needs the generated names to be unique and made of letters, digits and underscores,
// which a new case name must respect.
INSTANTIATE_TEST_SUITE_P(Cases, Check, ::testing::ValuesIn(kCases), CaseName);

// An option the program does not take is named with the usage, exit 2,
// and nothing is written where the sysop happens to be.
TEST(CommandLine, UnknownOptionsAreRefusedWithTheUsage) {
  for (const char* option : {"--bogus", "-V"}) {
    SCOPED_TRACE(option);
    // The option is part of the name, giving "option--bogus" and "option-V", so the two rounds do
    // not share a node name.
    TestNode node(std::string("option") + option);
    DoorRun run = node.Run();
    // Replaces the whole argument list, so the program sees the option with no configuration
    // beside it.
    run.args = {option};
    run.stderrPath = node.dir / "stderr.txt";
    const auto before = Snapshot(node.dir);
    DoorProcess door(run);
    EXPECT_EQ(door.Wait(5000), 2);
    const std::string said = ReadFile(node.dir / "stderr.txt");
    EXPECT_NE(said.find(std::string("beckon: unknown option ") + option), std::string::npos)
        << said;
    EXPECT_NE(said.find("Usage: beckon CONFIG"), std::string::npos) << said;
    EXPECT_EQ(Snapshot(node.dir), before);
  }
}

}  // namespace
}  // namespace e2e
