// The diagnostic router over real descriptors: standard error is a pipe or
// a pty that plays the caller's line or the sysop's terminal, and the log a
// real file in a temporary directory.
#include "platform/os/diagnostic.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "tests/support/scratch_dir.h"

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

// Standard error gets the line only where no caller can read it: a pipe or
// socket may be copied to the caller by the BBS, so it waits for the setting.
TEST(Diagnostics, StandardErrorElsewhereGetsTheLineAtOnceWhereNoCallerReadsIt) {
  char name[] = "/tmp/diagnostic_err_XXXXXX";
  const int file = mkstemp(name);
  ASSERT_GE(file, 0);
  unlink(name);
  Channel pipe = Channel::Pipe();
  Channel pty = Channel::Pty();
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sockets), 0);
  const int null = open("/dev/null", O_WRONLY);
  auto readFile = [file] {
    std::string text(4096, '\0');
    const ssize_t n = pread(file, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    ftruncate(file, 0);
    return text;
  };
  auto readSocket = [&sockets] {
    std::string text(4096, '\0');
    const ssize_t n = read(sockets[0], text.data(), text.size());
    return std::string(text.data(), n > 0 ? static_cast<size_t>(n) : 0);
  };
  struct Case {
    const char* name;
    int errFd;
    bool streams;  // LINTEL_STDERR on
    std::function<std::string()> read;
    bool gets;
  };
  const std::string both = "beckon: one\nbeckon: warning: two\n";
  const Case cases[] = {
      {"a regular file", file, false, readFile, true},
      {"a terminal", pty.writeFd, false, [&pty] { return pty.Take(); }, true},
      {"a pipe", pipe.writeFd, false, [&pipe] { return pipe.Take(); }, false},
      {"a pipe the sysop allows", pipe.writeFd, true, [&pipe] { return pipe.Take(); }, true},
      {"a socket", sockets[1], false, readSocket, false},
      {"a socket the sysop allows", sockets[1], true, readSocket, true},
      {"/dev/null", null, false, [] { return std::string(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel line = Channel::Pty();
    DiagnosticRouter router(c.errFd);
    router.Configure("", false, c.streams);
    router.SetCallerLine({line.Identity()}, true);
    router.Write("one");
    router.Write("two", /*warning=*/true);
    EXPECT_EQ(c.read(), c.gets ? both : "");
    EXPECT_EQ(line.Take(), "");
  }
  close(file);
  close(null);
  close(sockets[0]);
  close(sockets[1]);
}

TEST(Diagnostics, OpenWithTheNameTheApplicationGave) {
  Channel err = Channel::Pipe();
  DiagnosticRouter router(err.writeFd);
  router.Configure("", false, /*streams=*/true);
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
  router.Configure("", false, /*streams=*/true);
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

using LogFile = scratch::DirTest;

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
  router.Configure(dir_.string(), false, /*streams=*/true);  // a directory
  router.Write("one");
  router.Write("two");
  EXPECT_EQ(err.Take(), "beckon: cannot append to the log " + dir_.string() +
                            ": Is a directory\nbeckon: one\nbeckon: two\n");
}

// Whatever a name or a file holds, the log gets one printable line per
// diagnostic, and no flood of warnings.
TEST_F(LogFile, EveryLineIsOnePrintableLineAndWarningsAreBounded) {
  Channel err = Channel::Pipe();
  DiagnosticRouter router(err.writeFd);
  const fs::path log = dir_ / "beckon.log";
  router.Configure(log.string(), false, /*streams=*/true);
  router.Write("name \"EVIL\nbeckon: error 0 forged\x1b[2J\" refused");
  for (int i = 0; i < 200; ++i) router.Write("again", /*warning=*/true);
  router.Write("error 53 (File not found)");
  const std::string text = Read(log);
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), 1u + 50u + 1u + 1u) << text;
  EXPECT_NE(lines[0].find("name \"EVIL\\x0Abeckon: error 0 forged\\x1B[2J\" refused"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[51].find("warning: further warnings of this run are left out"),
            std::string::npos);
  EXPECT_NE(lines[52].find("error 53"), std::string::npos) << "failures always go through";
  EXPECT_EQ(err.Take().find('\x1b'), std::string::npos);
}

// Before the drop file is read, whoever is at the door's terminal sees the
// short message and how to find out more; once the call is known, only the
// sysop's own terminal gets anything.
TEST(Diagnostics, AnEarlyEndIsShownOnTheDoorsTerminalWithoutAPath) {
  struct Case {
    const char* name;
    bool decided;
    bool terminalIsPipe;
    const char* shown;
  };
  const Case cases[] = {
      {"before the drop file", false, false,
       "\nFile not found  Aborting.......\nTo see what is wrong, run: beckon --check DOOR.CFG\n"},
      {"after it", true, false, ""},
      {"no terminal", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel terminal = c.terminalIsPipe ? Channel::Pipe() : Channel::Pty();
    DiagnosticRouter router(terminal.writeFd, terminal.writeFd);
    router.SetCallerLine({terminal.Identity()}, c.decided);
    router.SetCheckHint("To see what is wrong, run: beckon --check DOOR.CFG");
    router.Write("error 53 (File not found): DOOR.SYS not found in /srv/bbs/node1");
    router.SetTrapMessage("File not found  Aborting.......", "error 53 (File not found)");
    router.Finish();
    EXPECT_EQ(terminal.Take(), c.shown);
  }
}

}  // namespace
}  // namespace lintel::platform
