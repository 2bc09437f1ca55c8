// The sysop's shell (F5) on the real binary as a Linux BBS runs a door: the
// caller on the door's stdio, a pty that is the door's controlling
// terminal, and the sysop's screen on a second pty. The shell (a probe that
// ignores SIGHUP and SIGTERM, as an interactive shell may) must lead a
// session of its own with the sysop's pty as its controlling terminal, so
// the sysop's Ctrl-C reaches it; and when the caller hangs up meanwhile, the
// door ends within a second and takes the shell with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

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

  ShellRun() {
    DoorRun run = node.Run();
    run.env.erase("LINTEL_CONSOLE");
    run.sysopPty = true;
    run.env["COMSPEC"] = std::string(LINTEL_BINARY_DIR) + "/tests/shell_probe";
    run.env["SHELL_PROBE"] = probe.string();
    door = std::make_unique<DoorProcess>(run);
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

TEST(SysopShellSession, LeadsItsOwnSessionOnTheSysopsTerminalAndTakesItsCtrlC) {
  ShellRun s;
  ASSERT_TRUE(s.StartShell()) << s.door->Caller().Text();
  auto probe = ReadProbe(s.probe);
  const std::string sysopPty = DeviceOf(s.door->SysopPtyName());
  EXPECT_EQ(probe["sid"], probe["pid"]) << "the shell leads no session of its own";
  EXPECT_EQ(probe["terminal"], sysopPty);
  EXPECT_EQ(probe["ctty"], sysopPty) << "the caller's pty is " << DeviceOf(s.door->CallerPtyName());
  EXPECT_EQ(probe["foreground"], probe["pgid"]) << "the shell is not in the foreground";

  s.door->SendSysop("\x03");  // Ctrl-C on the sysop's terminal
  ASSERT_TRUE(s.door->WaitForText("I'm back. Thanks for waiting!", 5000))
      << ReadFile(s.probe) << s.door->Caller().Text();
  EXPECT_TRUE(Contains(ReadFile(s.probe), "interrupted")) << ReadFile(s.probe);
  s.door->Send("\r");
  EXPECT_EQ(s.door->Wait(3000), 0);
}

TEST(SysopShellSession, HangUpDuringTheShellEndsTheDoorAndTheShellWithinASecond) {
  ShellRun s;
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

}  // namespace
}  // namespace e2e
