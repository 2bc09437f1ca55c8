// Where the real binary's diagnostics go, by what is on standard error and
// what the settings say: a pipe (as BBS software that forwards a door's
// standard error to the caller gives it) only when LINTEL_STDERR asks, the
// log LINTEL.LOG beside LINTEL.ERR unless LINTEL_LOG names another or none,
// never through a link; /dev/tty counted as the caller's terminal it stands
// for; a call that ends before the drop file is read shown on the door's
// terminal without a path; and a name that holds a line end or an escape
// still one printable line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string Drain(int fd) {
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

struct Route {
  const char* name;
  std::map<std::string, std::string> env;
  bool pipeGetsIt;      // standard error, a pipe, gets the diagnostic
  const char* logFile;  // where the log line is ("" for no log file at all)
  const char* alsoSays = nullptr;
};

void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }

const Route kRoutes[] = {
    {"Default", {}, false, "LINTEL.LOG"},
    {"StandardErrorOn", {{"LINTEL_STDERR", "on"}}, true, "LINTEL.LOG"},
    {"StandardErrorYes", {{"LINTEL_STDERR", "YES"}}, true, "LINTEL.LOG"},
    {"StandardErrorOff", {{"LINTEL_STDERR", "0"}}, false, "LINTEL.LOG"},
    {"StandardErrorUnknown",
     {{"LINTEL_STDERR", "maybe"}},
     false,
     "LINTEL.LOG",
     "LINTEL_STDERR=maybe: wants on or off"},
    {"LogNamed", {{"LINTEL_LOG", "beckon.log"}}, false, "beckon.log"},
    {"LogNone", {{"LINTEL_LOG", "none"}}, false, ""},
};

class DiagnosticRoutes : public ::testing::TestWithParam<Route> {};

TEST_P(DiagnosticRoutes, StandardErrorOnAPipeOnlyWhenAskedAndTheLogByDefault) {
  const Route& r = GetParam();
  TestNode node(std::string("route-") + r.name);
  fs::remove(node.dir / "BECK!.SYS");
  const fs::path fifo = node.dir / "stderr.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  DoorRun run = node.Run();
  run.stderrPath = fifo;
  for (const auto& [k, v] : r.env) run.env[k] = v;
  DoorProcess door(run);
  EXPECT_EQ(door.Wait(8000), 0);
  const std::string piped = Drain(reader);
  close(reader);
  EXPECT_EQ(piped.find("error 53 (File not found)") != std::string::npos, r.pipeGetsIt) << piped;
  if (!r.pipeGetsIt) {
    EXPECT_EQ(piped, "");
  }
  for (const char* name : {"LINTEL.LOG", "beckon.log"}) {
    const bool wanted = std::string(name) == r.logFile;
    EXPECT_EQ(fs::exists(node.dir / name), wanted) << name;
    if (!wanted) continue;
    const std::string log = ReadFile(node.dir / name);
    // Without a system log this is where the sysop learns which file it was.
    EXPECT_NE(log.find("node 1: error 53 (File not found)"), std::string::npos) << log;
    EXPECT_NE(log.find("BECK!.SYS not found in " + node.dir.string()), std::string::npos) << log;
    if (r.alsoSays != nullptr) {
      EXPECT_NE(log.find(r.alsoSays), std::string::npos) << log;
    }
  }
  EXPECT_EQ(door.CallerBytes().find("error"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiagnosticRoutes, ::testing::ValuesIn(kRoutes),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DiagnosticRoutes, TheLogIsNeverWrittenThroughALink) {
  for (const char* setting : {"", "beckon.log"}) {
    SCOPED_TRACE(setting);
    TestNode node("route-link");
    fs::remove(node.dir / "BECK!.SYS");
    const fs::path victim = node.dir / "victim";
    WriteFile(victim, "keep\n");
    fs::create_symlink(victim, node.dir / (*setting != '\0' ? setting : "LINTEL.LOG"));
    DoorRun run = node.Run();
    run.stderrPath = node.dir / "stderr.txt";
    if (*setting != '\0') run.env["LINTEL_LOG"] = setting;
    DoorProcess door(run);
    EXPECT_EQ(door.Wait(8000), 0);
    EXPECT_EQ(ReadFile(victim), "keep\n");
    const std::string said = ReadFile(node.dir / "stderr.txt");
    EXPECT_NE(said.find("symbolic link, which a log is never written through"), std::string::npos)
        << said;
    EXPECT_NE(said.find("error 53"), std::string::npos) << said;
  }
}

// Everything on one terminal, as a sysop runs the door by hand (or as a BBS
// runs it for a caller): before the drop file is read the door cannot tell
// which, so the terminal gets the short message and the way to check, and
// no path.
struct EarlyEnd {
  const char* name;
  std::function<void(TestNode&, DoorRun&)> make;
  const char* shown;
  const char* hint;
};

void PrintTo(const EarlyEnd& e, std::ostream* os) { *os << e.name; }

const EarlyEnd kEarlyEnds[] = {
    {"NoArgument", [](TestNode&, DoorRun& r) { r.args.clear(); },
     "No Configuration file has been specified!", "To see what is wrong, run: beckon --check"},
    {"ConfigurationMissing",
     [](TestNode& n, DoorRun& r) {
       r.args = {(n.dir / "NOPE.CFG").string(), "/1"};
     },
     "File not found  Aborting.......", "To see what is wrong, run: beckon --check NOPE.CFG /1"},
    {"DropFileMissing", [](TestNode& n, DoorRun&) { fs::remove(n.dir / "DOOR.SYS"); },
     "File not found  Aborting.......", "To see what is wrong, run: beckon --check DOOR.CFG"},
    {"DropFileTooShort",
     [](TestNode& n, DoorRun&) {
       WriteFile(n.dir / "DOOR.CFG",
                 (n.dir / "DOOR.SYS").string() + "\r\nTest BBS\r\nSam\r\nSysop\r\n");
       WriteFile(n.dir / "DOOR.SYS", "COM1:\r\n");
     },
     "Error reading DOOR.SYS", "To see what is wrong, run: beckon --check DOOR.CFG"},
    {"DropFileOfNoKnownKind",
     [](TestNode& n, DoorRun&) {
       WriteFile(n.dir / "DOOR.CFG", "DOORS.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n");
     },
     "Configuration error!", "To see what is wrong, run: beckon --check DOOR.CFG"},
};

class EarlyEnds : public ::testing::TestWithParam<EarlyEnd> {};

TEST_P(EarlyEnds, TheTerminalShowsTheMessageAndHowToCheckWithoutAPath) {
  const EarlyEnd& e = GetParam();
  TestNode node(std::string("early-") + e.name);
  DoorRun run = node.Run();
  e.make(node, run);
  DoorProcess door(run);
  EXPECT_EQ(door.Wait(8000), 0);
  const std::string screen = door.Caller().Text();
  EXPECT_NE(screen.find(e.shown), std::string::npos) << screen;
  EXPECT_NE(screen.find(e.hint), std::string::npos) << screen;
  EXPECT_EQ(door.CallerBytes().find(node.dir.string()), std::string::npos) << door.CallerBytes();
  EXPECT_EQ(door.CallerBytes().find("beckon:"), std::string::npos) << door.CallerBytes();
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlyEnds, ::testing::ValuesIn(kEarlyEnds),
                         [](const auto& p) { return std::string(p.param.name); });

// /dev/tty is the caller's own terminal when the caller is on the door's
// stdio: neither the sysop's screen nor a diagnostic may go there.
TEST(DiagnosticRoutes, DevTtyIsTheCallersLine) {
  TestNode node("route-dev-tty");
  DoorRun run = node.Run();
  run.env["LINTEL_CONSOLE"] = "/dev/tty";
  run.env["LINTEL_CMO1"] = "a warning for standard error";
  run.stderrPath = "/dev/tty";
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("time(s) so far.", 8000)) << door.Caller().Text();
  door.Send("\r");
  EXPECT_EQ(door.Wait(8000), 0);
  EXPECT_EQ(door.CallerBytes().find("\x1b[?1049h"), std::string::npos) << "the sysop's screen";
  EXPECT_EQ(door.CallerBytes().find("beckon:"), std::string::npos) << "a diagnostic";
  const std::string log = ReadFile(node.dir / "LINTEL.LOG");
  EXPECT_NE(log.find("LINTEL_CONSOLE=/dev/tty is the caller's own line"), std::string::npos) << log;
}

// The door's screen is 80x25; a smaller sysop's terminal cuts it, which
// the sysop is told, while the call goes on.
TEST(DiagnosticRoutes, ASysopTerminalSmallerThan80x25IsNamed) {
  TestNode node("route-small-sysop");
  DoorRun run = node.Run();
  run.sysopPty = true;
  run.sysopRows = 20;
  run.sysopColumns = 60;
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("time(s) so far.", 8000)) << door.Caller().Text();
  door.Send("\r");
  EXPECT_EQ(door.Wait(8000), 0);
  const std::string log = ReadFile(node.dir / "LINTEL.LOG");
  EXPECT_NE(log.find("is 60x20, smaller than the door's 80x25 screen"), std::string::npos) << log;
}

// A variable's value ends up in a diagnostic; whatever it holds, each
// diagnostic stays one printable line.
TEST(DiagnosticRoutes, AValueCannotForgeALineNorSendAnEscape) {
  TestNode node("route-forged");
  WriteFile(node.dir / "DOOR.CFG", "%NODEDIR%DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n");
  DoorRun run = node.Run();
  run.env["NODEDIR"] = "x\nbeckon: error 0 (forged)\x1b[2J/";
  run.stderrPath = node.dir / "stderr.txt";
  DoorProcess door(run);
  EXPECT_EQ(door.Wait(8000), 0);
  for (const char* name : {"LINTEL.LOG", "stderr.txt"}) {
    SCOPED_TRACE(name);
    const std::string text = ReadFile(node.dir / name);
    EXPECT_EQ(Lines(text).size(), 1u) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_NE(text.find("x\\x0Abeckon: error 0 (forged)\\x1B[2J/DOOR.SYS"), std::string::npos)
        << text;
  }
}

// A sysop who tries the door as root in the BBS user's node directory is
// told so, and the logs root makes there stay writable for that user.
TEST(DiagnosticRoutes, ARootRunIsNamedAndItsLogsBelongToTheNodesOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  TestNode node("route-root");
  fs::remove(node.dir / "BECK!.SYS");
  ASSERT_EQ(chown(node.dir.c_str(), 65534, 65534), 0);
  DoorRun run = node.Run();
  run.stderrPath = node.dir / "stderr.txt";
  DoorProcess door(run);
  EXPECT_EQ(door.Wait(8000), 0);
  const std::string said = ReadFile(node.dir / "stderr.txt");
  EXPECT_NE(
      said.find("warning: the door runs as root in " + node.dir.string() + ", which belongs to "),
      std::string::npos)
      << said;
  for (const char* name : {"LINTEL.ERR", "LINTEL.LOG"}) {
    struct stat st {};
    ASSERT_EQ(stat((node.dir / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_uid, 65534u) << name;
  }
}

}  // namespace
}  // namespace e2e
