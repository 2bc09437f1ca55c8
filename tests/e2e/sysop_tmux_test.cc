// The sysop's side end to end: the real binary with tmux as the sysop's
// terminal (keys sent with send-keys, the screen read with capture-pane)
// and the caller on a pty of its own, named to the door as its serial line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class SysopTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    node_ = MakeNodeDir("tmux");
    WriteFile(node_ / "DOOR.CFG", "DOOR.SYS\r\nTmux BBS\r\nSam\r\nSysop\r\n");
    WriteFile(node_ / "DOOR.SYS", DoorSys("JOHN DOE", "38400", 60));
    WriteFile(node_ / "BECK!.SYS", "0\r\n");
    WriteFile(node_ / "BECK!.SPE", "");
    WriteFile(node_ / "BECK!.USR", "0\r\n");
    session_ = "beckon-e2e-" + std::to_string(getpid());
    const std::string command = "cd " + node_.string() + " && env LINTEL_COM1=" + caller_.Path() +
                                " LINTEL_TEST_NO_PAUSES=1 COMSPEC=/bin/sh " +
                                BeckonBinary().string() +
                                " DOOR.CFG; echo $? > exit-code; sleep 30";
    Shell("tmux -L " + session_ + " new-session -d -s s -x 80 -y 25 '" + command + "'");
  }
  void TearDown() override {
    Shell("tmux -L " + session_ + " kill-server 2>/dev/null");
    fs::remove_all(node_);
  }
  void Keys(const std::string& keys) {
    Shell("tmux -L " + session_ + " send-keys -t s " + keys);
    caller_.Pump(300);
  }
  std::string Screen() { return Shell("tmux -L " + session_ + " capture-pane -p -t s"); }
  // Every pass of a second of the day that is a multiple of 30 or 181
  // redraws the whole status line, which takes the help line away again:
  // the help key is pressed with such a second at least three seconds off.
  void AwayFromStatusRefresh() {
    for (;;) {
      const std::time_t t = std::time(nullptr);
      std::tm local{};
      localtime_r(&t, &local);
      const int second = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
      bool near = false;
      for (int ahead = 0; ahead <= 3; ++ahead) {
        near = near || (second + ahead) % 30 == 0 || (second + ahead) % 181 == 0;
      }
      if (!near) return;
      caller_.Pump(200);
    }
  }
  bool WaitForScreen(const std::string& text, int ms) {
    const int64_t end = NowMs() + ms;
    while (NowMs() < end) {
      if (Screen().find(text) != std::string::npos) return true;
      caller_.Pump(100);
    }
    return false;
  }
  std::vector<std::string> DropLines() {
    std::vector<std::string> lines;
    std::string text = ReadFile(node_ / "DOOR.SYS");
    size_t at = 0, end;
    while ((end = text.find("\r\n", at)) != std::string::npos) {
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  PtyCaller caller_;
  fs::path node_;
  std::string session_;
};

TEST_F(SysopTmux, KeysChatShellAndDisplayReachTheCallAndTheDropFile) {
  ASSERT_TRUE(caller_.WaitFor("time(s) so far.", 8000)) << caller_.Text();
  ASSERT_TRUE(WaitForScreen("HOME=Help", 3000)) << Screen();

  Keys("Right Right Left Up");  // level 101, five minutes more
  AwayFromStatusRefresh();
  Keys("Home");
  EXPECT_TRUE(WaitForScreen("F3=Print", 2000)) << Screen();
  AwayFromStatusRefresh();
  Keys("Home");
  EXPECT_TRUE(WaitForScreen("HOME=Help", 2000)) << Screen();
  Keys("M-x");  // a DOOR.SYS call has no sysop mark; the status line stays

  Keys("F10");
  ASSERT_TRUE(caller_.WaitFor("Sysop CHAT active at", 3000)) << caller_.Text();
  Keys("s y s o p Enter");
  caller_.Type("caller\r");
  caller_.Pump(300);
  EXPECT_TRUE(caller_.WaitFor("sysop", 2000)) << caller_.Text();
  EXPECT_TRUE(WaitForScreen("caller", 2000)) << Screen();
  Keys("Escape");
  ASSERT_TRUE(caller_.WaitFor("Sysop CHAT ended at", 3000)) << caller_.Text();

  Keys("F5");
  ASSERT_TRUE(caller_.WaitFor("Sysop has exited to DOS ...", 3000)) << caller_.Text();
  Keys("'echo SHELL-''RAN' Enter");
  EXPECT_TRUE(WaitForScreen("SHELL-RAN", 3000)) << Screen();
  Keys("exit Enter");
  ASSERT_TRUE(caller_.WaitFor("I'm back. Thanks for waiting!", 3000)) << caller_.Text();

  Keys("F9");
  EXPECT_FALSE(WaitForScreen("HOME=Help", 500)) << "the local display is off";
  Keys("F9");
  EXPECT_TRUE(WaitForScreen("HOME=Help", 2000)) << Screen();

  caller_.Type("\r");
  caller_.Pump(500);
  const int64_t end = NowMs() + 5000;
  while (!fs::exists(node_ / "exit-code") && NowMs() < end) caller_.Pump(100);
  EXPECT_EQ(ReadFile(node_ / "exit-code"), "0\n");
  std::vector<std::string> lines = DropLines();
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[14], "101") << "security level";
  EXPECT_GE(std::stoi(lines[18]), 64) << "five minutes more, chat minutes given back";
  EXPECT_LE(std::stoi(lines[18]), 65);
}

// A local call that ends in the error trap, on the pane's own terminal
// (descriptors 0, 1 and 2): the door's screen shows the trap's line whole,
// and once the door has given the terminal back the pane's normal screen
// still shows the message and the reason.
TEST(SysopTmuxError, LocalErrorStaysReadableAfterTheExit) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  const fs::path node = MakeNodeDir("tmux-error");
  WriteFile(node / "DOOR.CFG", "DOOR.SYS\r\nTmux BBS\r\nSam\r\nSysop\r\n");
  WriteFile(node / "DOOR.SYS", DoorSys("JOHN DOE", "LOCAL", 60));
  WriteFile(node / "BECK!.SPE", "");
  WriteFile(node / "BECK!.USR", "0\r\n");  // BECK!.SYS is missing
  const std::string tmux = "tmux -L beckon-e2e-error-" + std::to_string(getpid());
  // The door starts only once the pane's output is being recorded.
  const std::string command = "cd " + node.string() +
                              " && while [ ! -e go ]; do sleep 0.05; done;"
                              " env LINTEL_TEST_NO_PAUSES=1 " +
                              BeckonBinary().string() + " DOOR.CFG; echo $? > exit-code; sleep 30";
  Shell(tmux + " new-session -d -s s -x 80 -y 25 '" + command + "'");
  Shell(tmux + " pipe-pane -t s 'cat >> " + (node / "pane.log").string() + "'");
  WriteFile(node / "go", "");

  const std::string leave = "\x1b[?1049l";
  const int64_t end = NowMs() + 10000;
  while (NowMs() < end && (!fs::exists(node / "exit-code") ||
                           ReadFile(node / "pane.log").find(leave) == std::string::npos)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string pane = Shell(tmux + " capture-pane -p -t s");
  const std::string recorded = ReadFile(node / "pane.log");
  Shell(tmux + " kill-server 2>/dev/null");
  EXPECT_EQ(ReadFile(node / "exit-code"), "0\n");
  EXPECT_NE(pane.find("File not found  Aborting......."), std::string::npos) << pane;
  EXPECT_NE(pane.find("beckon: error 53 (File not found)"), std::string::npos) << pane;
  EXPECT_NE(pane.find("BECK!.SYS"), std::string::npos) << pane;

  // The door's own screen: everything drawn on the alternate screen.
  const size_t enter = recorded.find("\x1b[?1049h");
  const size_t left = recorded.rfind(leave);
  ASSERT_NE(enter, std::string::npos) << "the door never drew its screen";
  ASSERT_NE(left, std::string::npos);
  VirtualTerminal drawn;
  drawn.SetUtf8(true);
  drawn.Feed(recorded.substr(enter, left - enter));
  EXPECT_EQ(drawn.Row(2), "File not found  Aborting.......") << drawn.Text();
  EXPECT_EQ(drawn.Text().find("beckon:"), std::string::npos) << drawn.Text();
  fs::remove_all(node);
}

}  // namespace
}  // namespace e2e
