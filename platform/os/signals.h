// Hang-up signals (SIGHUP, SIGTERM, SIGINT) end the call as a carrier loss
// does: the handler only marks it and wakes any wait. SIGPIPE and SIGXFSZ
// are ignored: a vanished caller and a file-size limit are write errors.
#pragma once

#include <memory>

namespace lintel::platform {

void InstallHangupHandlers();
bool HangupSignalled();
// Readable once a hang-up signal has arrived; waits include it.
int HangupWakeFd();

// While it lives, a hang-up signal makes a blocking system call fail with
// EINTR instead of restarting it, and so does the alarm InterruptAfter sets,
// so the call can wait in the kernel and still end on a hang-up or a
// deadline. Only one at a time; it takes SIGALRM and the real-time interval
// timer for its life and gives them back.
class InterruptibleWait {
 public:
  InterruptibleWait();
  ~InterruptibleWait();
  InterruptibleWait(const InterruptibleWait&) = delete;
  InterruptibleWait& operator=(const InterruptibleWait&) = delete;
  // The next blocking call fails with EINTR after ms at the latest.
  void InterruptAfter(int ms);

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// For tests that raise the mark by hand.
void MarkHangupForTest(bool on);

}  // namespace lintel::platform
