// Runs part of a test as a user whom file permissions stop. The suite runs as
// root in CI, where a read-only file is writable; there the part runs in a
// child process as nobody and the child's failures fail the test. Files the
// part uses must be reachable by nobody (a directory of 0755 or wider).
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace unprivileged {

inline constexpr uid_t kNobody = 65534;

template <class Body>
void Run(Body body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  std::fflush(stdout);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
    body();
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the part run as nobody failed (its messages are above)";
}

}  // namespace unprivileged
