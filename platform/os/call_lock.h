// One call per drop file: the door holds a lock on the drop file it read
// for as long as the call lasts, so that a second door started on the same
// file (two nodes sharing one configuration) is refused instead of serving
// the other node's caller. The holder is named by its process number.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace lintel::platform {

class CallLock {
 public:
  CallLock() = default;
  ~CallLock();
  CallLock(CallLock&& other) noexcept;
  CallLock& operator=(CallLock&& other) noexcept;
  CallLock(const CallLock&) = delete;
  CallLock& operator=(const CallLock&) = delete;

  // Locks the file at linuxPath for this call. 0 when held, or when there
  // is nothing to lock (a file that cannot be opened is the reader's to
  // report; a lock the BBS itself holds is left to it); 70 when another
  // door holds it, with holder its process number (0 when not known).
  int16_t Take(const std::string& linuxPath, pid_t& holder);

 private:
  int fd_ = -1;
};

}  // namespace lintel::platform
