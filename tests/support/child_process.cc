// Reaping, killing and the exit code of a door the harness started.
#include "tests/support/child_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>

namespace e2e {

// Follows one child from fork to reaping: Exited polls, Kill forces the end, and both store the
// wait status that Code decodes, so Code is meaningful once one of them has seen the end.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exited_) Kill();
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    if (pid_ > 0 && !exited_) Kill();
    pid_ = other.pid_;
    exited_ = other.exited_;
    killed_ = other.killed_;
    status_ = other.status_;
    // Giving up the pid leaves a single owner, so the source's destructor cannot kill the child
    // just taken over.
    other.pid_ = -1;
  }
  return *this;
}

void ChildProcess::Signal(int sig) const {
  if (pid_ > 0) kill(pid_, sig);
}

bool ChildProcess::Exited() {
  if (!exited_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  return exited_ || pid_ <= 0;
}

void ChildProcess::Kill() {
  if (pid_ <= 0 || exited_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
  exited_ = true;
  killed_ = true;
}

int ChildProcess::Code() const {
  // Tested first, since SIGKILL would otherwise read as 128 + 9 = 137.
  if (killed_) return -1;
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -2;
}

}  // namespace e2e
