// Where the sysop's diagnostic lines go, on the real binary run as Linux
// BBS software runs a door: descriptors 0, 1 and 2 all on the caller's pty.
// Not one byte of a diagnostic may reach the caller; the line goes to the
// LINTEL_LOG file (date, time, node, text), and to standard error when that
// is somewhere else. A sysop terminal that cannot be used is one of them:
// the call goes on without it.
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

struct DiagnosticCase {
  const char* name;
  std::function<void(TestNode&, DoorRun&)> setUp;
  bool pleaShown;                 // the call goes on to the plea
  const char* node;               // the node number the log line carries
  std::vector<std::string> says;  // parts of the diagnostic line
  // Ends before the drop file is read: the door's terminal, which may be the
  // caller's, gets the short message and how to check the set-up, no more.
  const char* shownEarly = nullptr;
};

void PrintTo(const DiagnosticCase& c, std::ostream* os) { *os << c.name; }

const DiagnosticCase kCases[] = {
    {"MissingBeckSys",
     [](TestNode& n, DoorRun&) { fs::remove(n.dir / "BECK!.SYS"); },
     false,
     "1",
     {"error 53 (File not found)", "BECK!.SYS"}},
    {"MissingDropFile",
     [](TestNode& n, DoorRun&) { fs::remove(n.dir / "DOOR.SYS"); },
     false,
     "?",
     {"error 53 (File not found)", "DOOR.SYS"},
     "File not found  Aborting.......\r\r\nTo see what is wrong, run: beckon --check "
     "DOOR.CFG\r\r\n"},
    {"SettingMistyped",
     [](TestNode&, DoorRun& r) { r.env["LINTEL_CMO1"] = "stdio"; },
     true,
     "?",
     {"LINTEL_CMO1 is not a setting"}},
    {"ConsoleThatCannotBeOpened",
     [](TestNode&, DoorRun& r) { r.env["LINTEL_CONSOLE"] = "/dev/pts/999"; },
     true,
     "?",
     {"LINTEL_CONSOLE=/dev/pts/999", "the call goes on headless"}},
    {"ConsoleOnTheCallersLine",
     [](TestNode&, DoorRun& r) {
       r.env.erase("LINTEL_CONSOLE");
       r.consoleOnCallersLine = true;
     },
     true,
     "1",
     {"is the caller's own line", "the call goes on headless"}},
};

class Diagnostics : public ::testing::TestWithParam<DiagnosticCase> {};

TEST_P(Diagnostics, NeverReachTheCallerAndAreLoggedWithTheNode) {
  const DiagnosticCase& c = GetParam();
  for (bool stderrToFile : {false, true}) {
    SCOPED_TRACE(stderrToFile ? "standard error to a file" : "standard error on the caller's pty");
    TestNode node(std::string("diag-") + c.name);
    DoorRun run = node.Run();
    run.env["LINTEL_LOG"] = (node.dir / "beckon.log").string();
    if (stderrToFile) run.stderrPath = node.dir / "stderr.txt";
    c.setUp(node, run);
    DoorProcess door(run);
    if (c.pleaShown) {
      ASSERT_TRUE(door.WaitForText("time(s) so far.", 8000)) << door.Caller().Text();
      door.Send("\r");
    }
    EXPECT_EQ(door.Wait(8000), 0);

    std::string line = door.CallerBytes();
    if (c.shownEarly != nullptr) {
      const size_t at = line.find(c.shownEarly);
      ASSERT_NE(at, std::string::npos) << line;
      line.erase(at, std::string(c.shownEarly).size());
      EXPECT_EQ(line.find(node.dir.string()), std::string::npos) << "a path reached the caller";
    }
    for (const char* word : {"beckon:", "error", "LINTEL_", "headless", "Aborting"}) {
      EXPECT_EQ(line.find(word), std::string::npos) << word << " reached the caller";
    }
    EXPECT_EQ(line.find("\x1b[?1049h"), std::string::npos) << "the sysop's screen on the line";

    const std::string log = ReadFile(node.dir / "beckon.log");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        log, m,
        std::regex(R"((^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d node )" +
                   std::string(c.node == std::string("?") ? "\\?" : c.node) + ": ")))
        << log;
    const std::string stderrText = stderrToFile ? ReadFile(node.dir / "stderr.txt") : "";
    if (stderrToFile) {
      EXPECT_EQ(stderrText.rfind("beckon: ", 0), 0u) << stderrText;
    }
    for (const std::string& part : c.says) {
      EXPECT_NE(log.find(part), std::string::npos) << log;
      EXPECT_EQ(stderrText.find(part) != std::string::npos, stderrToFile) << stderrText;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Diagnostics, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace e2e
