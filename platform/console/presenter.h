// The mirror of the local screen on the sysop's terminal: raw mode and the
// alternate screen while the door runs, only changed cells drawn on each
// Present, a full redraw after a resize or a shell, and the terminal given
// back as it was on every end (through the restore registry on a crash).
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "platform/console/text_screen.h"

namespace lintel::platform {

class Presenter {
 public:
  enum class Ownership { Borrowed, Owned };  // Owned: the presenter closes fd at the end

  // Takes over the terminal on fd. nullptr, with error set, when fd is not a terminal.
  static std::unique_ptr<Presenter> Open(int fd, Ownership ownership, std::string& error);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Brings the terminal up to date with screen in one write.
  void Present(const TextScreen& screen);
  // Sounds the bell with the next Present.
  void Ring() { bellPending_ = true; }
  // Hands the terminal back in its normal mode (for a shell), and takes it again.
  void Suspend();
  void Resume();
  int Fd() const { return fd_; }

 private:
  Presenter(int fd, Ownership ownership, const termios& saved);
  void TakeTerminal();
  void QuerySize();
  bool WriteAll(const std::string& bytes);

  int fd_;
  Ownership ownership_;
  termios saved_;
  int restoreSlot_ = -1;
  bool suspended_ = false;
  bool dead_ = false;  // the terminal went away: stop drawing
  bool needFull_ = true;
  bool bellPending_ = false;
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  TextScreen shown_;
};

}  // namespace lintel::platform
