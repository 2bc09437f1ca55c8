// The sysop's terminal is given back on every end of the program: the demo
// runs on a pty and ends in each way; the pty's settings must be as before
// and its output must leave the alternate screen with the cursor shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cstring>
#include <string>

namespace {

struct EndCase {
  const char* mode;
  int signal;  // 0: exits with code 0
};

const EndCase kEnds[] = {
    {"exit", 0}, {"error", 0}, {"hangup", 0}, {"segv", SIGSEGV}, {"abort", SIGABRT},
};

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class ConsoleRestore : public ::testing::TestWithParam<EndCase> {};

TEST_P(ConsoleRestore, TerminalGivenBack) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  std::string helper = std::string(LINTEL_BINARY_DIR) + "/tests/console_demo";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(master);
    login_tty(slave);
    execl(helper.c_str(), helper.c_str(), GetParam().mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent keeps its own slave descriptor so that reads never end in EIO.
  std::string out;
  int status = 0;
  for (bool done = false; !done;) {
    done = waitpid(pid, &status, WNOHANG) == pid;
    pollfd pfd{master, POLLIN, 0};
    while (poll(&pfd, 1, done ? 0 : 20) > 0) {
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  close(master);
  close(slave);

  if (GetParam().signal == 0) {
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  } else {
    ASSERT_TRUE(WIFSIGNALED(status)) << out;
    EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  }
  EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos) << "the demo drew on the alternate screen";
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos) << "the demo hid the cursor";
  EXPECT_TRUE(out.ends_with("\x1b[?25h\x1b[?1049l")) << "output ends leaving the alternate screen";
  EXPECT_EQ(out.find("\x1b[?1049l"), out.size() - 8) << "given back once";
  EXPECT_TRUE(SameSettings(before, after));
}

INSTANTIATE_TEST_SUITE_P(Ends, ConsoleRestore, ::testing::ValuesIn(kEnds),
                         [](const auto& p) { return std::string(p.param.mode); });

}  // namespace
