// The sysop's local keyboard, read without waiting: nothing, one character,
// or NUL followed by a PC scan code for an extended key.
#pragma once

#include <string>

namespace lintel::platform {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // "" when no key waits; one byte; or "\0" + scan code.
  virtual std::string ReadKey() = 0;
  // Descriptor to wait on for keys, or -1 when there is none.
  virtual int WaitFd() const = 0;
  // Milliseconds until a key that is pending (a lone Escape) resolves, or -1.
  virtual int PendingMs() = 0;
};

}  // namespace lintel::platform
