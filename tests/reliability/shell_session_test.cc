// The sysop's shell (F5) on the real binary as a Linux BBS runs a door: the
// caller on the door's stdio, a pty that is the door's controlling
// terminal, and the sysop's screen on a second pty. The shell (a probe that
// ignores SIGHUP and SIGTERM, as an interactive shell may) must lead a
// session of its own with the sysop's pty as its controlling terminal, so
// the sysop's Ctrl-C reaches it; and when the caller hangs up meanwhile, the
// door ends within a second and takes the shell with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> ReadProbe(const fs::path& path) {
  std::map<std::string, std::string> fields;
  std::istringstream in(ReadFile(path));
  std::string key, value;
  while (in >> key) {
    std::getline(in, value);
    fields[key] = value.empty() ? "" : value.substr(1);
  }
  return fields;
}

// Field 7 of /proc/PID/stat as major:minor, "none" for no terminal.
std::string ControllingTerminalOf(pid_t pid) {
  std::istringstream in(ReadFile("/proc/" + std::to_string(pid) + "/stat"));
  std::string text = in.str();
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return "none";
  std::istringstream rest(text.substr(close + 2));
  std::string state;
  long ppid = 0, pgrp = 0, session = 0;
  unsigned long tty = 0;
  rest >> state >> ppid >> pgrp >> session >> tty;
  if (tty == 0) return "none";
  return std::to_string(major(static_cast<dev_t>(tty))) + ":" +
         std::to_string(minor(static_cast<dev_t>(tty)));
}

std::string SizeOf(const std::string& ptyPath) {
  const int fd = open(ptyPath.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  winsize size{};
  ioctl(fd, TIOCGWINSZ, &size);
  close(fd);
  return std::to_string(size.ws_row) + "x" + std::to_string(size.ws_col);
}

std::string DeviceOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "?";
  return std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
}

// A door at the plea prompt that has just run the probe with F5.
struct ShellRun {
  TestNode node{"shell-session"};
  fs::path probe = node.dir / "probe.txt";
  std::unique_ptr<DoorProcess> door;
  pid_t terminalsOwnSession = -1;

  ShellRun() {
    DoorRun run = node.Run();
    run.env.erase("LINTEL_CONSOLE");
    run.sysopPty = true;
    run.env["COMSPEC"] = std::string(LINTEL_BINARY_DIR) + "/tests/shell_probe";
    run.env["SHELL_PROBE"] = probe.string();
    door = std::make_unique<DoorProcess>(run);
  }
  ~ShellRun() {
    if (terminalsOwnSession > 0) {
      kill(terminalsOwnSession, SIGKILL);
      waitpid(terminalsOwnSession, nullptr, 0);
    }
  }
  // The sysop's pty becomes the controlling terminal of a session of its
  // own, as a terminal window's login shell holds its terminal.
  void GiveTheTerminalASessionOfItsOwn() {
    terminalsOwnSession = fork();
    if (terminalsOwnSession == 0) {
      setsid();
      // Nothing of the test's (the caller's pty least of all) stays open here.
      const std::string terminal = door->SysopPtyName();
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      if (open(terminal.c_str(), O_RDWR) < 0) _exit(1);
      pause();
      _exit(0);
    }
    for (int i = 0; i < 100 && ControllingTerminalOf(terminalsOwnSession) == "none"; ++i)
      usleep(10'000);
  }
  // The probe has written its report.
  bool StartShell() {
    if (!door->WaitForText("time(s) so far.", 8000)) return false;
    if (!door->WaitForSysopText("HOME=Help", 3000)) return false;
    door->SendSysop("\x1b[15~");  // F5
    for (int waited = 0; waited < 5000; waited += 50) {
      door->Pump(50);
      if (ReadProbe(probe).count("ready") != 0) return true;
    }
    return false;
  }
};

enum class SysopTerminal { Free, AnotherSessions };

class SysopShellSession : public testing::TestWithParam<SysopTerminal> {};

// On a terminal no session holds, the shell takes it as its controlling
// terminal; on one another session holds (a terminal window's own shell),
// it gets a pty the door relays to it. Either way the sysop's keys and
// screen are the shell's, and Ctrl-C interrupts it.
TEST_P(SysopShellSession, LeadsItsOwnSessionOnTheSysopsTerminalAndTakesItsCtrlC) {
  ShellRun s;
  if (GetParam() == SysopTerminal::AnotherSessions) s.GiveTheTerminalASessionOfItsOwn();
  ASSERT_TRUE(s.StartShell()) << s.door->Caller().Text();
  auto probe = ReadProbe(s.probe);
  const std::string sysopPty = DeviceOf(s.door->SysopPtyName());
  const std::string callerPty = DeviceOf(s.door->CallerPtyName());
  EXPECT_EQ(probe["sid"], probe["pid"]) << "the shell leads no session of its own";
  EXPECT_EQ(probe["terminal"], probe["ctty"]);
  EXPECT_NE(probe["ctty"], "none");
  EXPECT_NE(probe["ctty"], callerPty);
  if (GetParam() == SysopTerminal::Free) {
    EXPECT_EQ(probe["ctty"], sysopPty);
  }
  EXPECT_EQ(probe["foreground"], probe["pgid"]) << "the shell is not in the foreground";
  EXPECT_EQ(probe["size"], SizeOf(s.door->SysopPtyName()));
  EXPECT_TRUE(s.door->WaitForSysopText("probe ready", 3000)) << s.door->Sysop().Text();
  EXPECT_FALSE(Contains(s.door->CallerBytes(), "probe ready"));

  s.door->SendSysop("\x03");  // Ctrl-C on the sysop's terminal
  ASSERT_TRUE(s.door->WaitForText("I'm back. Thanks for waiting!", 5000))
      << ReadFile(s.probe) << s.door->Caller().Text();
  EXPECT_TRUE(Contains(ReadFile(s.probe), "interrupted")) << ReadFile(s.probe);
  s.door->Send("\r");
  EXPECT_EQ(s.door->Wait(3000), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, SysopShellSession,
                         testing::Values(SysopTerminal::Free, SysopTerminal::AnotherSessions),
                         [](const testing::TestParamInfo<SysopTerminal>& row) {
                           return row.param == SysopTerminal::Free ? "HeldByNoSession"
                                                                   : "HeldByAnotherSession";
                         });

class SysopShellHangUp : public testing::TestWithParam<SysopTerminal> {};

TEST_P(SysopShellHangUp, DuringTheShellEndsTheDoorAndTheShellWithinASecond) {
  ShellRun s;
  if (GetParam() == SysopTerminal::AnotherSessions) s.GiveTheTerminalASessionOfItsOwn();
  ASSERT_TRUE(s.StartShell()) << s.door->Caller().Text();
  const pid_t shell = std::stoi(ReadProbe(s.probe)["pid"]);
  const auto hungUp = Clock::now();
  s.door->HangUp();
  ASSERT_EQ(s.door->Wait(1000), 0) << "within a second of the hang-up";
  std::printf("the door ended %d ms after the hang-up\n", MsSince(hungUp));
  EXPECT_NE(kill(shell, 0), 0) << "the shell is still running";
  EXPECT_NE(kill(-shell, 0), 0) << "a process of the shell's session is left";
  EXPECT_FALSE(Contains(ReadFile(s.probe), "interrupt")) << "the shell ended by itself";
}

INSTANTIATE_TEST_SUITE_P(Terminals, SysopShellHangUp,
                         testing::Values(SysopTerminal::Free, SysopTerminal::AnotherSessions),
                         [](const testing::TestParamInfo<SysopTerminal>& row) {
                           return row.param == SysopTerminal::Free ? "HeldByNoSession"
                                                                   : "HeldByAnotherSession";
                         });

}  // namespace
}  // namespace e2e
