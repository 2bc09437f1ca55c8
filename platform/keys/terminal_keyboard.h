// The sysop's keyboard on a terminal: reads whatever has arrived without
// ever waiting and decodes it into PC keys. Also the headless keyboard,
// which has no keys at all.
#pragma once

#include "platform/keys/key_decoder.h"
#include "platform/keys/keyboard.h"
#include "platform/os/clock.h"

namespace lintel::platform {

class TerminalKeyboard final : public Keyboard {
 public:
  enum class Ownership { Borrowed, Owned };  // Owned: closed on destruction
  // clock: where "now" comes from for the Escape deadline (the machine's when null).
  TerminalKeyboard(int fd, Ownership ownership, Clock* clock = nullptr);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  std::string ReadKey() override;
  int WaitFd() const override { return gone_ ? -1 : fd_; }
  int PendingMs() override;

 private:
  void Drain(int64_t nowMs);

  int fd_;
  Ownership ownership_;
  SystemClock systemClock_;
  Clock& clock_;
  KeyDecoder decoder_;
  bool gone_ = false;  // the terminal hung up: no more keys, nothing to wait on
};

class HeadlessKeyboard final : public Keyboard {
 public:
  std::string ReadKey() override { return {}; }
  int WaitFd() const override { return -1; }
  int PendingMs() override { return -1; }
};

}  // namespace lintel::platform
