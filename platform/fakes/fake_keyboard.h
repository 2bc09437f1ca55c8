// A local keyboard that hands out scripted keys, one per read.
#pragma once

#include <deque>
#include <string>

#include "platform/keys/keyboard.h"

namespace lintel::platform {

class FakeKeyboard final : public Keyboard {
 public:
  std::deque<std::string> keys;
  void Press(std::string key) { keys.push_back(std::move(key)); }
  // An extended key: NUL and its scan code.
  void PressScan(int scan) { keys.push_back(std::string(1, '\0') + static_cast<char>(scan)); }
  std::string ReadKey() override {
    if (keys.empty()) return {};
    std::string k = keys.front();
    keys.pop_front();
    return k;
  }
  int WaitFd() const override { return -1; }
  int PendingMs() override { return -1; }
};

}  // namespace lintel::platform
