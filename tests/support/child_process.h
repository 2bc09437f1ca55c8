// The one way the end-to-end and reliability harnesses watch a door they
// started: its exit reaped without blocking, a deadline after which it is
// killed, and the exit code as the tests read it. The milliseconds of the
// monotonic clock that every harness times itself by.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace e2e {

int64_t NowMs();

class ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  // A child still running when the test is done is killed and reaped.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ChildProcess& operator=(ChildProcess&& other) noexcept;

  pid_t pid() const { return pid_; }
  void Signal(int sig) const;
  // Whether it has ended, reaping it if so; never blocks.
  bool Exited();
  // Kills it and reaps it: the end of a wait that ran out.
  void Kill();
  // The exit code, 128 + the signal that ended it, or -1 when it was killed
  // at the end of a wait.
  int Code() const;

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  bool killed_ = false;
  int status_ = 0;
};

}  // namespace e2e
