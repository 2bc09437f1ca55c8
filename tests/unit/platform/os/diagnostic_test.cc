// The diagnostic router over real descriptors: standard error is a pipe or
// a pty that plays the caller's line or the sysop's terminal, and the log a
// real file in a temporary directory.
#include "platform/os/diagnostic.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace lintel::platform {
namespace {

namespace fs = std::filesystem;

// The application names itself once at start; these lines are beckon's.
const bool kNamed = (SetProgramName("beckon"), true);

// One end to write on and one to read what arrived, without waiting.
struct Channel {
  int writeFd = -1, readFd = -1;
  std::string path;  // a pty's slave
  static Channel Pipe() {
    int p[2];
    EXPECT_EQ(pipe2(p, O_NONBLOCK), 0);
    return Channel{p[1], p[0], {}};
  }
  static Channel Pty() {
    int master, slave;
    char name[128];
    EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    fcntl(master, F_SETFL, O_NONBLOCK);
    return Channel{slave, master, name};
  }
  ~Channel() {
    close(writeFd);
    close(readFd);
  }
  // What arrived so far, with a terminal's CR before LF taken out.
  std::string Take() const {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(readFd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    std::string text;
    for (char c : out) {
      if (c != '\r') text.push_back(c);
    }
    return text;
  }
  FileIdentity Identity() const { return *IdentityOfFd(writeFd); }
};

TEST(Diagnostics, StandardErrorElsewhereGetsTheLineAtOnce) {
  Channel err = Channel::Pipe();
  Channel line = Channel::Pty();
  DiagnosticRouter router(err.writeFd);
  router.SetCallerLine({line.Identity()}, true);
  router.Write("one");
  router.Write("two", /*warning=*/true);
  EXPECT_EQ(err.Take(), "beckon: one\nbeckon: warning: two\n");
  EXPECT_EQ(line.Take(), "");
}

TEST(Diagnostics, OpenWithTheNameTheApplicationGave) {
  Channel err = Channel::Pipe();
  DiagnosticRouter router(err.writeFd);
  router.SetCallerLine({}, true);
  SetProgramName("");
  router.Write("before any name");
  SetProgramName("mydoor");
  router.Write("error 53");
  SetProgramName("beckon");
  EXPECT_EQ(err.Take(), "before any name\nmydoor: error 53\n");
}

TEST(Diagnostics, NothingReachesTheCallersLine) {
  // Standard error as the BBS gives it: the very pty of the line, or
  // another open of the same device.
  Channel line = Channel::Pty();
  const int reopened = open(line.path.c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(reopened, 0);
  for (int errFd : {line.writeFd, reopened}) {
    SCOPED_TRACE(errFd);
    DiagnosticRouter router(errFd);
    router.SetCallerLine({line.Identity()}, true);
    router.Write("error 53 (File not found)");
    router.SetDrawnTerminal(-1);
    router.Finish();
    router.Write("after the end");
    EXPECT_EQ(line.Take(), "");
  }
  close(reopened);
}

TEST(Diagnostics, HeldUntilTheLineIsKnown) {
  struct Case {
    const char* name;
    bool decided;         // the line turns out to be elsewhere before the end
    const char* written;  // what standard error gets in the end
  };
  const Case cases[] = {
      {"the call is local", true, "beckon: early\nbeckon: late\n"},
      {"the door ends first", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel err = Channel::Pty();
    DiagnosticRouter router(err.writeFd);
    router.SetCallerLine({err.Identity()}, false);  // stdio may yet be the caller's line
    router.Write("early");
    EXPECT_EQ(err.Take(), "");
    if (c.decided) router.SetCallerLine({}, true);
    router.Write("late");
    router.Finish();
    EXPECT_EQ(err.Take(), c.written);
  }
}

TEST(Diagnostics, TheDrawnTerminalGetsItsLinesAfterItIsGivenBack) {
  Channel terminal = Channel::Pty();
  DiagnosticRouter router(terminal.writeFd);
  router.SetCallerLine({}, true);
  router.SetDrawnTerminal(terminal.writeFd);
  router.Write("cannot read BECK!.SYS");
  router.SetTrapMessage("File not found  Aborting.......", "error 53 (File not found)");
  EXPECT_EQ(terminal.Take(), "") << "nothing in the middle of the door's screen";
  router.Finish();
  EXPECT_EQ(terminal.Take(), "File not found  Aborting.......\nbeckon: cannot read BECK!.SYS\n");
}

TEST(Diagnostics, ASeparateSysopTerminalGetsTheTrapMessageAndTheReason) {
  Channel err = Channel::Pipe();
  Channel terminal = Channel::Pty();
  DiagnosticRouter router(err.writeFd);
  router.SetCallerLine({}, true);
  router.SetDrawnTerminal(terminal.writeFd);
  router.Write("error 76 (Path not found)");
  router.SetTrapMessage("Path not found  Aborting.......", "error 76 (Path not found)");
  EXPECT_EQ(err.Take(), "beckon: error 76 (Path not found)\n");
  router.Finish();
  EXPECT_EQ(terminal.Take(),
            "Path not found  Aborting.......\nbeckon: error 76 (Path not found)\n");
  EXPECT_EQ(err.Take(), "");
}

TEST(Diagnostics, TheTrapMessageNeverGoesToACallersLine) {
  Channel err = Channel::Pipe();
  Channel line = Channel::Pty();
  DiagnosticRouter router(err.writeFd);
  router.SetDrawnTerminal(line.writeFd);
  router.SetCallerLine({line.Identity()}, true);
  router.SetTrapMessage("File not found  Aborting.......", "error 53");
  router.Finish();
  EXPECT_EQ(line.Take(), "");
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/diagnostic_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir_;
};

TEST_F(LogFile, OneLineEachWithDateTimeAndNode) {
  Channel err = Channel::Pipe();
  DiagnosticRouter router(err.writeFd);
  const fs::path log = dir_ / "beckon.log";
  { std::ofstream(log) << "an older line\n"; }
  router.Configure(log.string(), false);
  router.Write("before the drop file");
  router.SetNode(3);
  router.Write("after it", /*warning=*/true);
  const std::regex expected(
      "an older line\n"
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d node \\?: before the drop file\n"
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d node 3: warning: after it\n");
  EXPECT_TRUE(std::regex_match(Read(log), expected)) << Read(log);
}

TEST_F(LogFile, ALogThatCannotBeWrittenIsSaidOnce) {
  Channel err = Channel::Pipe();
  DiagnosticRouter router(err.writeFd);
  router.Configure(dir_.string(), false);  // a directory
  router.Write("one");
  router.Write("two");
  EXPECT_EQ(err.Take(), "beckon: cannot append to LINTEL_LOG=" + dir_.string() +
                            ": Is a directory\nbeckon: one\nbeckon: two\n");
}

}  // namespace
}  // namespace lintel::platform
