// A new pty for a program that cannot have the sysop's terminal as its
// controlling terminal (the terminal is already another session's, its own
// login shell's): the program gets the pty's slave as its own terminal, and
// the door copies bytes both ways between the pty and the sysop's terminal,
// with the terminal's modes and window size, while the program runs.
#pragma once

#include <poll.h>
#include <termios.h>

#include <memory>
#include <string>
#include <vector>

namespace lintel::platform {

class PtyRelay {
 public:
  // The pty made with the modes and size of the sysop's terminal, which is
  // then put raw so its keys (Ctrl-C too) reach the pty as bytes;
  // null when no pty can be had.
  static std::unique_ptr<PtyRelay> Open(int inFd, int outFd);
  ~PtyRelay();
  PtyRelay(const PtyRelay&) = delete;
  PtyRelay& operator=(const PtyRelay&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  // What the wait must watch for the relay.
  void AddPollFds(std::vector<pollfd>& fds) const;
  // Copies what is waiting either way and passes a new window size on.
  void Move();
  // Copies what the program wrote before it ended.
  void Drain();

 private:
  PtyRelay() = default;
  void CopyOut();
  int master_ = -1;
  int inFd_ = -1, outFd_ = -1;
  std::string slavePath_;
  termios saved_{};
  bool restore_ = false;
  unsigned short rows_ = 0, cols_ = 0;
};

}  // namespace lintel::platform
