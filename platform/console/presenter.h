// The mirror of the local screen on the sysop's terminal: raw mode and the
// alternate screen while the door runs, only changed cells drawn on each
// Present, a full redraw after a resize or a shell, and the terminal given
// back as it was on every end (through the restore registry on a crash).
// Drawing never waits for the terminal: what it does not take at once is
// held and goes out first on the next call.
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

  // Sends what the terminal takes now of the bytes that bring it up to date
  // with screen; never waits. Bytes of an earlier call still on their way
  // go first, and until they are out nothing new is drawn.
  void Present(const TextScreen& screen);
  // Present, then waits a short while at most until the terminal has taken
  // everything, so that it shows screen exactly.
  void PresentAll(const TextScreen& screen);
  // The terminal does not yet show screen (or a bell or a redraw is owed);
  // false while suspended or once the terminal is gone.
  bool Behind(const TextScreen& screen) const;
  // Bytes of an earlier Present are still waiting for the terminal to take them.
  bool Writing() const { return unsentAt_ < unsent_.size(); }
  // Sounds the bell with the next Present.
  void Ring() { bellPending_ = true; }
  // Hands the terminal back in its normal mode (for a shell), and takes it again.
  void Suspend();
  void Resume();
  int Fd() const { return fd_; }
  // The terminal's size when it was last asked.
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

 private:
  Presenter(int fd, Ownership ownership, const termios& saved);
  void TakeTerminal();
  void QuerySize();
  bool Drain();

  int fd_;
  // The terminal opened once more for writing without blocking: a
  // descriptor of its own, so the flag never reaches the shell or the BBS
  // that share fd_. fd_ itself when that cannot be had.
  int writeFd_;
  Ownership ownership_;
  termios saved_;
  int restoreSlot_ = -1;
  bool suspended_ = false;
  bool dead_ = false;  // the terminal went away: stop drawing
  bool needFull_ = true;
  bool bellPending_ = false;
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  TextScreen shown_;     // what the terminal shows once unsent_ is out
  std::string unsent_;   // bytes the terminal has not taken yet
  size_t unsentAt_ = 0;  // the first of them
};

}  // namespace lintel::platform
