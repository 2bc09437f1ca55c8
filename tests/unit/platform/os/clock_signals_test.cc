// The system clock's texts and its wait, the hang-up mark that wakes every
// wait, and the command tail as DOS gave it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <regex>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/dos.h"
#include "platform/os/signals.h"

namespace lintel::platform {
namespace {

// Whether a wait on fds with no timeout ends by itself. The wait also
// watches a pipe of the test's own, written only if the wait has not ended
// after a generous while, so a broken wait fails the test instead of
// hanging it.
bool WaitEnds(std::vector<int> fds) {
  int rescue[2];
  if (pipe(rescue) != 0) return false;
  fds.push_back(rescue[0]);
  auto waited = std::async(std::launch::async, [&] { SystemClock().Wait(fds, -1); });
  const bool ended = waited.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!ended && write(rescue[1], "x", 1) != 1) std::abort();
  waited.get();
  close(rescue[0]);
  close(rescue[1]);
  return ended;
}

TEST(SystemClock, TextsHaveTheirDosShape) {
  SystemClock clock;
  EXPECT_TRUE(std::regex_match(clock.TimeText(), std::regex(R"(([01]\d|2[0-3]):[0-5]\d:[0-5]\d)")));
  EXPECT_TRUE(std::regex_match(clock.DateText(),
                               std::regex(R"((0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])-\d{4})")));
  int32_t s = clock.SecondsOfDay();
  EXPECT_GE(s, 0);
  EXPECT_LE(s, 86399);
}

TEST(SystemClock, MonotonicNeverGoesBack) {
  SystemClock clock;
  int64_t a = clock.MonotonicMs();
  clock.Wait({}, 2);
  EXPECT_GE(clock.MonotonicMs(), a);
}

TEST(SystemClock, WaitReturnsWhenADescriptorIsReadableAndSaysWhich) {
  int quiet[2], busy[2];
  ASSERT_EQ(pipe(quiet), 0);
  ASSERT_EQ(pipe(busy), 0);
  ASSERT_EQ(write(busy[1], "k", 1), 1);
  SystemClock clock;
  const int watched[] = {-1, quiet[0], busy[0]};
  // Would block for ever if the descriptor were not watched.
  EXPECT_EQ(clock.Wait(watched, -1), 4u) << "bit 2: the third entry";
  EXPECT_EQ(clock.Wait(std::span(watched, 2), 1), 0u) << "a time-out finds nothing";
  close(busy[1]);
  const int hungUp[] = {busy[0]};
  char key;
  ASSERT_EQ(read(busy[0], &key, 1), 1);
  EXPECT_EQ(clock.Wait(hungUp, -1), 1u) << "a writer gone counts as readable";
  for (int fd : {quiet[0], quiet[1], busy[0]}) close(fd);
}

class Hangup : public testing::Test {
 protected:
  void SetUp() override {
    InstallHangupHandlers();
    MarkHangupForTest(false);
  }
  void TearDown() override { MarkHangupForTest(false); }
};

TEST_F(Hangup, EachSignalMarksAndWakesWaits) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
    MarkHangupForTest(false);
    EXPECT_FALSE(HangupSignalled());
    ASSERT_EQ(raise(sig), 0);
    EXPECT_TRUE(HangupSignalled()) << sig;
    EXPECT_TRUE(WaitEnds({})) << sig;
    EXPECT_TRUE(WaitEnds({})) << sig << ": the wake pipe is never drained by a wait";
  }
}

TEST_F(Hangup, HandlerStaysInstalledAfterASignal) {
  ASSERT_EQ(raise(SIGTERM), 0);
  MarkHangupForTest(false);
  ASSERT_EQ(raise(SIGTERM), 0);  // a reset handler would end the test program here
  EXPECT_TRUE(HangupSignalled());
}

TEST_F(Hangup, MarkForTestWakesWaits) {
  MarkHangupForTest(true);
  EXPECT_TRUE(HangupSignalled());
  EXPECT_TRUE(WaitEnds({}));
}

TEST_F(Hangup, BrokenPipeIsAnErrorNotAnEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  errno = 0;
  EXPECT_EQ(write(fds[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(fds[1]);
  EXPECT_FALSE(HangupSignalled());
}

TEST(CommandTail, JoinedTrimmedAndUpperCased) {
  struct {
    std::vector<std::string> args;
    const char* tail;
  } cases[] = {
      {{"beckon"}, ""},
      {{"beckon", "door.cfg"}, "DOOR.CFG"},
      {{"beckon", "door.cfg", "/3"}, "DOOR.CFG /3"},
      {{"beckon", "  c:\\bbs\\door.cfg", "/%irq%"}, "C:\\BBS\\DOOR.CFG /%IRQ%"},
      {{"beckon", "", "x"}, "X"},
      {{"beckon", "\xe4rger"}, "\xe4RGER"},  // only a-z change
  };
  for (const auto& c : cases) {
    std::vector<char*> argv;
    for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    EXPECT_EQ(MakeCommandTail(static_cast<int>(argv.size()), argv.data()), c.tail);
    SystemDos dos(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(dos.CommandTail(), c.tail);
  }
}

TEST(SystemDos, VersionAndEnvironment) {
  char arg0[] = "beckon";
  char* argv[] = {arg0};
  SystemDos dos(1, argv);
  EXPECT_EQ(dos.Version().major, 5);
  EXPECT_EQ(dos.Version().minor, 0);
  setenv("LINTEL_TEST_VALUE", "C:\\PCB", 1);
  EXPECT_EQ(dos.GetEnv("LINTEL_TEST_VALUE"), "C:\\PCB");
  unsetenv("LINTEL_TEST_VALUE");
  EXPECT_EQ(dos.GetEnv("LINTEL_TEST_VALUE"), "");
}

}  // namespace
}  // namespace lintel::platform
