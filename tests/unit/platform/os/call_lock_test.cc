// The lock of a call on its drop file, between real processes: a second
// process is refused and told the holder's number; the holder's end frees
// the file; a lock held by the process that started this one (the BBS) is
// left to it; a missing file is nobody's to lock.
#include "platform/os/call_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/os/error_number.h"

namespace lintel::platform {
namespace {

namespace fs = std::filesystem;

class CallLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/call_lock_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    std::ofstream(dir_ / "DOOR.SYS") << "COM1:\r\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Drop() const { return (dir_ / "DOOR.SYS").string(); }
  fs::path dir_;
};

// A child that holds the lock until told to let go (by closing `release`).
struct Holder {
  pid_t pid = -1;
  int release = -1;
  explicit Holder(const std::string& path) {
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      close(go[1]);
      CallLock lock;
      pid_t other = 0;
      const char said = lock.Take(path, other) == 0 ? 'y' : 'n';
      (void)!write(ready[1], &said, 1);
      char c;
      (void)!read(go[0], &c, 1);
      _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    char c = 0;
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
    release = go[1];
    if (c != 'y') pid = -1;
  }
  void LetGo() {
    close(release);
    waitpid(pid, nullptr, 0);
  }
};

TEST_F(CallLockTest, ASecondCallIsRefusedAndNamesTheHolder) {
  Holder first(Drop());
  ASSERT_GT(first.pid, 0);
  CallLock second;
  pid_t holder = 0;
  EXPECT_EQ(second.Take(Drop(), holder), kPermissionDenied);
  EXPECT_EQ(holder, first.pid);
  first.LetGo();
  EXPECT_EQ(second.Take(Drop(), holder), 0);
  EXPECT_EQ(holder, 0);
}

TEST_F(CallLockTest, ALockOfTheProcessThatStartedTheDoorIsLeftToIt) {
  CallLock bbs;
  pid_t holder = 0;
  ASSERT_EQ(bbs.Take(Drop(), holder), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    CallLock door;
    pid_t other = 0;
    _exit(door.Take(Drop(), other) == 0 && other == getppid() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(CallLockTest, AMissingFileIsLeftToItsReader) {
  CallLock lock;
  pid_t holder = 0;
  EXPECT_EQ(lock.Take((dir_ / "NONE.SYS").string(), holder), 0);
}

}  // namespace
}  // namespace lintel::platform
