// The sysop's console kept in step with what is known of the caller's
// line: chosen as early as it can be without any risk of drawing on the
// caller's line, and given up, with a diagnostic, when the terminal it
// names cannot be used or turns out to be that line. The call itself goes
// on headless either way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console/local_screen.h"
#include "platform/keys/keyboard.h"
#include "platform/os/clock.h"
#include "platform/os/file_identity.h"

namespace lintel::platform {

class SysopConsole {
 public:
  // setting: LINTEL_CONSOLE ("" when unset).
  SysopConsole(std::string setting, LocalScreen& local, Clock& clock);
  ~SysopConsole();
  SysopConsole(const SysopConsole&) = delete;
  SysopConsole& operator=(const SysopConsole&) = delete;

  // The keys of whatever console is chosen; none until then.
  Keyboard& Keys();
  // The caller's line as far as it is known: before the drop file is read
  // (decided false) the line a remote call would use, then the call's own
  // (empty for a local call).
  void LineKnown(const std::vector<FileIdentity>& line, bool decided);
  // Gives the terminal back (main screen, modes) and lets the held
  // diagnostics out; the last thing the program does.
  void GiveBack();

 private:
  class ForwardingKeyboard;
  // The terminal and its keys given up; the picture goes back to memory only.
  void Detach();

  std::string setting_;
  LocalScreen& local_;
  Clock& clock_;
  std::unique_ptr<ForwardingKeyboard> keys_;
  bool settled_ = false;
  int terminalFd_ = -1;  // while the sysop's screen is drawn
};

}  // namespace lintel::platform
