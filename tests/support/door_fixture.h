// A remote call built from fakes: an ANSI colour caller on an open line, a
// local display, a fixed clock, and keys the sysop presses at given times.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <utility>

#include "door/base/door_error.h"
#include "lintel/fakes/fake_door.h"

namespace lintel::testing {

// Keys that become available once the fake clock reaches their moment.
class TimedKeyboard final : public platform::Keyboard {
 public:
  explicit TimedKeyboard(platform::FakeClock& clock) : clock_(clock) {}
  void PressAt(int64_t monotonicMs, std::string key) {
    keys_.emplace_back(monotonicMs, std::move(key));
  }
  void Press(std::string key) { PressAt(0, std::move(key)); }
  void PressScan(int scan) { Press(std::string(1, '\0') + static_cast<char>(scan)); }
  std::string ReadKey() override {
    if (keys_.empty() || keys_.front().first > clock_.MonotonicMs()) return {};
    std::string k = keys_.front().second;
    keys_.pop_front();
    return k;
  }
  int WaitFd() const override { return -1; }
  int PendingMs() override {
    if (keys_.empty()) return -1;
    return static_cast<int>(std::max<int64_t>(0, keys_.front().first - clock_.MonotonicMs()));
  }

 private:
  platform::FakeClock& clock_;
  std::deque<std::pair<int64_t, std::string>> keys_;
};

class DoorTest : public ::testing::Test {
 protected:
  DoorTest()
      : keyboard(f.clock), door(f.state, f.clock, f.line, keyboard, f.local, f.dos, f.carrier) {
    f.line.SetCarrierEvent(&f.carrier);
    DoorState& s = f.state;
    s.programName = "Beckon!";
    s.programVersion = " v1.00";
    s.bbsName = "TEST BBS";
    s.keyboardTimeout = 240;
    s.crlf = "\r\n";
    s.localMode = 0;
    s.localDisplay = -1;
    s.ansiDetected = -1;
    s.colorEnabled = -1;
    s.baudRate = "38400";
    s.comPort = 1;
    s.cursorRow = 1;
    s.cursorColumn = 1;
    s.minutesLeftAtStart = 60;
    s.minutesLeft = 60;
    f.clock.SetTime(10, 0, 5);
    s.startMinute = 600;
    s.logonMinute = 590;
    f.line.Open(1, 0, 8, 0, 0, 2);
    f.carrier.armed = true;
  }
  // Runs body, expecting the door to end through DoorExit; true if it did.
  template <class F>
  bool Ends(F&& body) {
    try {
      body();
    } catch (const DoorExit& e) {
      EXPECT_EQ(e.code, 0);
      return true;
    }
    return false;
  }
  int64_t Now() { return f.clock.MonotonicMs(); }

  platform::FakeDoor f;
  TimedKeyboard keyboard;
  Door door;
};

}  // namespace lintel::testing
