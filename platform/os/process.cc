// RunInteractive with posix_spawnp, which reports a program that cannot be
// executed as its own failure (so the shell's exit status is not judged). Like system(), the door
// ignores SIGINT and SIGQUIT while it waits, so the sysop's Ctrl-C reaches the shell and is not
// taken as the BBS hanging up; the child gets the default actions. The child's descriptors are
// set by file actions: the terminal on 0, 1 and 2, everything above closed, whether or not it
// was opened close-on-exec (a BBS may hand the door descriptors that are not).
#include "platform/os/process.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lintel::platform {

bool RunInteractive(const std::string& program, int inFd, int outFd) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {
  }, oldQuit{};
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  // Output first: the input descriptor of a console on stdio is 0 itself.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, outFd, 1);
  posix_spawn_file_actions_adddup2(&files, outFd, 2);
  posix_spawn_file_actions_adddup2(&files, inFd, 0);
  posix_spawn_file_actions_addclosefrom_np(&files, 3);

  pid_t pid = -1;
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  int rc = posix_spawnp(&pid, program.c_str(), &files, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  bool started = rc == 0;
  if (started) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return started;
}

}  // namespace lintel::platform
