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

#include "tests/e2e/door_process.h"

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

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The caller: a pty whose slave the door opens as its line, with libvterm
// answering the door's cursor-position request.
class Caller {
 public:
  Caller() {
    char name[128];
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    openpty(&master_, &slave_, name, nullptr, &ws);
    path_ = name;
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~Caller() {
    close(master_);
    close(slave_);
  }
  const std::string& Path() const { return path_; }
  void Pump(int ms) {
    const int64_t end = NowMs() + ms;
    do {
      struct pollfd p {
        master_, POLLIN, 0
      };
      if (poll(&p, 1, 20) > 0) {
        char buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
          term_.Feed(std::string(buf, static_cast<size_t>(n)));
          std::string reply = term_.TakeOutput();
          if (!reply.empty()) Type(reply);
        }
      }
    } while (NowMs() < end);
  }
  bool WaitFor(const std::string& text, int ms) {
    const int64_t end = NowMs() + ms;
    while (NowMs() < end) {
      if (term_.Text().find(text) != std::string::npos) return true;
      Pump(50);
    }
    return false;
  }
  void Type(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) ADD_FAILURE() << "caller write";
  }
  std::string Text() const { return term_.Text(); }

 private:
  int master_ = -1, slave_ = -1;
  std::string path_;
  VirtualTerminal term_;
};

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

  Caller caller_;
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

}  // namespace
}  // namespace e2e
