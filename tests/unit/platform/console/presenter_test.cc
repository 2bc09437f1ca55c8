// The mirror on a real pty: what the terminal shows after Present, resize,
// suspend and resume, output coalesced until it settles, a terminal that
// stops reading, and the terminal's settings given back at the end.
#include "platform/console/presenter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/console/console_select.h"
#include "platform/console/local_screen.h"
#include "platform/keys/terminal_keyboard.h"
#include "platform/os/clock.h"
#include "platform/os/terminal_restore.h"
#include "tests/support/case_name.h"
#include "tests/support/vterm_view.h"

namespace lintel::platform {
namespace {

using casename::CaseName;
using casename::PrintTo;

class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = kScreenRows;
    ws.ws_col = kScreenColumns;
    ASSERT_EQ(openpty(&master_, &slave_, name_, nullptr, &ws), 0);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  // Everything the door wrote so far.
  // Writes to the terminal's input until it takes nothing more, even after
  // a pause: the kernel moves bytes between its buffers a little later, so
  // the first refusal does not yet mean the terminal is full.
  void FillUntilFull(const std::string& chunk, const std::string& small) {
    int filler = open(name_, O_WRONLY | O_NONBLOCK | O_NOCTTY);
    ASSERT_GE(filler, 0);
    for (int quietRounds = 0, round = 0; quietRounds < 3 && round < 200; ++round) {
      bool took = false;
      while (write(filler, chunk.data(), chunk.size()) > 0) took = true;
      while (write(filler, small.data(), small.size()) > 0) took = true;
      quietRounds = took ? 0 : quietRounds + 1;
      usleep(20000);
    }
    close(filler);
  }
  std::string Drain() {
    std::string out;
    char buf[4096];
    for (;;) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  void Resize(int rows, int columns) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  static bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
  }
  termios Now() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

  int master_ = -1;
  int slave_ = -1;
  char name_[128] = {};
  termios before_{};
};

std::unique_ptr<Presenter> OpenOn(int fd) {
  std::string error;
  auto p = Presenter::Open(fd, Presenter::Ownership::Borrowed, error);
  EXPECT_TRUE(p) << error;
  return p;
}

TEST_F(Pty, ShowsTheScreenAndGivesTheTerminalBack) {
  VTermView term(kScreenRows, kScreenColumns);
  {
    LocalScreen local;
    local.Write("\x1b[2;5H\x1b[1;33;44mHello \xc9\xcd\xbb\x1b[0m");
    local.AttachPresenter(OpenOn(slave_));
    EXPECT_FALSE(SameSettings(Now(), before_)) << "raw while the door runs";
    local.PutText(25, 1, 0x70, "status");
    local.Present();
    std::string out = Drain();
    EXPECT_EQ(out.rfind("\x1b[?1049h", 0), 0u) << "enters the alternate screen first";
    term.Feed(out);
    EXPECT_EQ(term.Read().Dump(), Visible(local.Screen(), kScreenRows, kScreenColumns).Dump());
  }
  std::string out = Drain();
  EXPECT_TRUE(out.ends_with("\x1b[0m\x1b[?25h\x1b[?1049l"));
  EXPECT_TRUE(SameSettings(Now(), before_));
}

TEST_F(Pty, RedrawsFullyAfterAResize) {
  LocalScreen local;
  local.Write("\x1b[1;1Htop left\x1b[20;50Hfar corner");
  local.AttachPresenter(OpenOn(slave_));
  Drain();
  Resize(20, 60);
  raise(SIGWINCH);
  local.Present();  // nothing changed but the size: everything is drawn again
  VTermView term(20, 60);
  term.Feed(Drain());
  EXPECT_EQ(term.Read().Dump(), Visible(local.Screen(), 20, 60).Dump());
}

TEST_F(Pty, SuspendGivesTheNormalModeAndResumeRedraws) {
  LocalScreen local;
  local.Write("before the shell");
  local.AttachPresenter(OpenOn(slave_));
  Drain();
  local.SuspendTerminal();
  EXPECT_TRUE(SameSettings(Now(), before_));
  EXPECT_TRUE(Drain().ends_with("\x1b[?1049l"));
  local.Write("\r\nafter");
  local.Present();
  EXPECT_EQ(Drain(), "") << "nothing drawn while the shell has the terminal";
  local.ResumeTerminal();
  EXPECT_FALSE(SameSettings(Now(), before_));
  VTermView term(kScreenRows, kScreenColumns);
  term.Feed(Drain());
  EXPECT_EQ(term.Read().Dump(), Visible(local.Screen(), kScreenRows, kScreenColumns).Dump());
}

TEST_F(Pty, BellReachesTheTerminal) {
  LocalScreen local;
  local.AttachPresenter(OpenOn(slave_));
  Drain();
  local.Write("\a");
  local.Present();
  EXPECT_EQ(Drain(), "\a");
  EXPECT_EQ(local.BellCount(), 1);
}

TEST_F(Pty, CrashRestoreGivesTheTerminalBack) {
  auto presenter = OpenOn(slave_);
  Drain();
  RestoreAllTerminals();  // what the fatal-signal handler runs
  EXPECT_TRUE(SameSettings(Now(), before_));
  EXPECT_EQ(Drain(), "\x1b[0m\x1b[?25h\x1b[?1049l");
  presenter.reset();
  EXPECT_EQ(Drain(), "") << "restored once only";
}

TEST_F(Pty, KeyboardReadsKeysFromTheTerminal) {
  TerminalKeyboard keyboard(slave_, TerminalKeyboard::Ownership::Borrowed);
  auto presenter = OpenOn(slave_);  // raw mode, as the console has it
  EXPECT_EQ(keyboard.ReadKey(), "");
  ASSERT_EQ(write(master_, "\x1b[Ax\r", 5), 5);
  pollfd pfd{keyboard.WaitFd(), POLLIN, 0};
  ASSERT_EQ(poll(&pfd, 1, 1000), 1);
  EXPECT_EQ(keyboard.ReadKey(), std::string("\0\x48", 2));
  EXPECT_EQ(keyboard.ReadKey(), "x");
  EXPECT_EQ(keyboard.ReadKey(), "\r");
  EXPECT_EQ(keyboard.ReadKey(), "");
  EXPECT_EQ(keyboard.PendingMs(), -1);
}

TEST_F(Pty, OutputIsDrawnOnceItHasSettledAsOneUpdate) {
  LocalScreen local;
  local.AttachPresenter(OpenOn(slave_));
  VTermView term(kScreenRows, kScreenColumns);
  term.Feed(Drain());
  const int64_t t0 = 5000;
  EXPECT_EQ(local.PresentWhenIdle(t0), -1) << "nothing to draw";

  local.Write("first");
  EXPECT_EQ(local.PresentWhenIdle(t0), LocalScreen::kSettleMs);
  local.Write(" second");
  EXPECT_EQ(local.PresentWhenIdle(t0 + 4), LocalScreen::kSettleMs - 4);
  EXPECT_EQ(Drain(), "") << "nothing drawn before the output settles";

  EXPECT_EQ(local.PresentWhenIdle(t0 + LocalScreen::kSettleMs), -1);
  const std::string update = Drain();
  EXPECT_NE(update.find("first"), std::string::npos) << "one update for the burst";
  EXPECT_NE(update.find("second"), std::string::npos) << "one update for the burst";
  term.Feed(update);
  EXPECT_EQ(term.Read().Dump(), Visible(local.Screen(), kScreenRows, kScreenColumns).Dump());

  // Output right after an update waits a whole settle again.
  local.Write("!");
  EXPECT_EQ(local.PresentWhenIdle(t0 + LocalScreen::kSettleMs + 1), LocalScreen::kSettleMs);
  EXPECT_EQ(Drain(), "");
  local.Present();  // where the door must show it now
  term.Feed(Drain());
  EXPECT_EQ(term.Read().Dump(), Visible(local.Screen(), kScreenRows, kScreenColumns).Dump());
  EXPECT_EQ(local.PresentWhenIdle(t0 + 100), -1) << "nothing owed after Present";
}

TEST_F(Pty, ATerminalThatStopsReadingNeverHoldsTheDoorAndCatchesUpAfter) {
  LocalScreen local;
  local.Write("\x1b[1;1Hbefore");
  local.AttachPresenter(OpenOn(slave_));
  VTermView term(kScreenRows, kScreenColumns);
  term.Feed(Drain());

  // Fill the terminal's input with bytes that change no cell, until it takes no more.
  std::string reset;
  for (int i = 0; i < 256; ++i) reset += "\x1b[0m";
  FillUntilFull(reset, "\x1b[m");

  // Screens the terminal cannot take now: each call returns, and what is
  // owed stays owed.
  int64_t now = 1000;
  for (int round = 0; round < 5; ++round) {
    local.Write("\x1b[2J");
    for (int row = 1; row <= 23; ++row) {
      local.Write("\x1b[" + std::to_string(row) + ";1H\x1b[1;3" + std::to_string(round % 8) + "m" +
                  std::string(79, static_cast<char>('a' + round)));
    }
    local.PresentWhenIdle(now);
    now += LocalScreen::kSettleMs;
    local.PresentWhenIdle(now);
  }
  local.Present();
  EXPECT_GT(local.PresentWhenIdle(now), 0) << "the terminal is still behind";

  // The terminal reads again: the door catches up and the picture is exact.
  std::string out;
  for (int round = 0; round < 1000 && local.PresentWhenIdle(now) != -1; ++round) {
    out += Drain();
    now += LocalScreen::kSettleMs;
  }
  out += Drain();
  term.Feed(out);
  EXPECT_EQ(term.Read().Dump(), Visible(local.Screen(), kScreenRows, kScreenColumns).Dump());
}

// Where the caller's line is, as the console decision is told.
enum class CallerLine { None, Stdio, ThePty };

TEST_F(Pty, ATerminalThatStopsReadingIsStillGivenBackAtTheEnd) {
  {
    LocalScreen local;
    local.AttachPresenter(OpenOn(slave_));
    Drain();
    FillUntilFull(std::string(4096, 'x'), "x");
    local.Write("never read");
    local.Present();
  }  // would hang here if the end waited for the terminal to read
  EXPECT_TRUE(SameSettings(Now(), before_));
}

struct SelectCase {
  const char* name;
  const char* setting;  // "PTY": the test's pty slave by name
  CallerLine line;
  bool terminal;      // a presenter is expected
  const char* error;  // a part of the expected message, "" for none
  bool callerLine;    // refused because it is the caller's line
};

const SelectCase kSelectCases[] = {
    {"NoneIsHeadless", "none", CallerLine::None, false, "", false},
    {"DevicePath", "PTY", CallerLine::Stdio, true, "", false},
    {"MissingDevice", "/nonexistent/tty9", CallerLine::None, false, "No such file", false},
    {"NotATerminal", "/dev/null", CallerLine::None, false, "not a terminal", false},
    {"TtyOnTheCallersLine", "tty", CallerLine::Stdio, false, "the caller's line", true},
    {"DefaultWithTheLineOnStdio", "", CallerLine::Stdio, false, "", true},
    {"DeviceThatIsTheCallersLine", "PTY", CallerLine::ThePty, false, "the caller's own line", true},
};

class SelectTest : public Pty, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectTest, Decides) {
  const SelectCase& c = GetParam();
  std::string setting = std::strcmp(c.setting, "PTY") == 0 ? name_ : c.setting;
  std::vector<FileIdentity> line;
  // The runner's own stdio stands for a caller on stdio, whatever it is.
  if (c.line == CallerLine::Stdio) {
    for (int fd : {0, 1}) {
      if (auto id = IdentityOfFd(fd)) line.push_back(*id);
    }
    if (line.empty()) GTEST_SKIP() << "the runner has no stdio";
  }
  if (c.line == CallerLine::ThePty) line.push_back(*IdentityOfFd(slave_));
  ConsoleChoice choice = SelectConsole(setting, line);
  EXPECT_EQ(choice.presenter != nullptr, c.terminal);
  ASSERT_TRUE(choice.keyboard);
  EXPECT_EQ(choice.keyboard->WaitFd() >= 0, c.terminal);
  EXPECT_EQ(choice.callerLine, c.callerLine);
  if (*c.error == '\0')
    EXPECT_EQ(choice.error, "");
  else
    EXPECT_NE(choice.error.find(c.error), std::string::npos) << choice.error;
}

INSTANTIATE_TEST_SUITE_P(Console, SelectTest, ::testing::ValuesIn(kSelectCases), CaseName);

}  // namespace
}  // namespace lintel::platform
