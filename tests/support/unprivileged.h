// Runs part of a test as a user whom file permissions stop. The suite runs as
// root in CI, where a read-only file is writable; there the part runs in a
// child process as nobody and the child's failures fail the test. Files the
// part uses must be reachable by nobody (a directory of 0755 or wider).
// ChildText runs a part that must not change the test's own process (its
// user, its mounts) in a child, and gives back the text the part made.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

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

// The text part returns, made in a child process; part may change the
// child as it likes first.
inline std::string ChildText(const std::function<std::string()>& part) {
  int p[2];
  if (pipe(p) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    const std::string text = part();
    (void)!write(p[1], text.data(), text.size());
    _exit(0);
  }
  close(p[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(p[0]);
  waitpid(pid, nullptr, 0);
  return text;
}

// What describe says when run by a user whom permissions stop: as root, in
// a child that has become nobody; otherwise as this user, in a child too.
inline std::string TextAsNobody(const std::function<std::string()>& describe) {
  return ChildText([&] {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      return std::string("cannot become nobody");
    }
    return describe();
  });
}

}  // namespace unprivileged
