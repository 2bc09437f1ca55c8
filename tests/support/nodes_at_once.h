// Doors on several nodes at once, for the tests of files every node shares:
// each node is a child process running the same body, and each must end
// well.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace lintel::testing {

// Runs body(node) for every node from first to last, each in a child of
// its own and all at once; a child whose body throws ends 1. Expects every
// child to end 0.
template <class Body>
void RunNodesAtOnce(int first, int last, Body&& body) {
  std::vector<pid_t> children;
  for (int node = first; node <= last; ++node) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int code = 0;
      try {
        body(node);
      } catch (...) {
        code = 1;
      }
      _exit(code);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

}  // namespace lintel::testing
