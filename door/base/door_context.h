// The context every routine of the door gets by reference: the one shared
// DoorState and the platform services behind their interfaces, so a test
// builds a door from fakes.
#pragma once

#include <functional>
#include <memory>

#include "door/base/caller_keys.h"
#include "door/base/door_state.h"
#include "door/base/text_record_file.h"
#include "platform/console/local_screen.h"
#include "platform/keys/keyboard.h"
#include "platform/line/serial_port.h"
#include "platform/os/call_lock.h"
#include "platform/os/clock.h"
#include "platform/os/dos.h"

namespace lintel {

struct Door {
  Door(DoorState& s, platform::Clock& c, platform::SerialPort& l, platform::Keyboard& k,
       platform::LocalScreen& screen, platform::Dos& d, platform::CarrierLossEvent& e)
      : state(s), clock(c), line(l), keyboard(k), local(screen), dos(d), carrier(e) {}

  DoorState& state;
  platform::Clock& clock;
  platform::SerialPort& line;
  platform::Keyboard& keyboard;
  platform::LocalScreen& local;
  platform::Dos& dos;
  platform::CarrierLossEvent& carrier;

  // What the drop file says about the line, for the settings that are silent.
  platform::LineDefaults lineDefaults;
  // The configuration file, which start-up leaves open for the GTUSER.BBS reader.
  TextRecordFile configFile;
  // For the sysop's messages: the configuration file's name as typed, and
  // its first line as written (before upper-casing and the variables).
  std::string configName;
  std::string dropFileLine;
  // Held on the drop file from before it is read to the end of the call.
  platform::CallLock callLock;
  // Test hook: pauses of Delay take no time (set from LINTEL_TEST_NO_PAUSES).
  bool skipPauses = false;
  // Test hook: a keyboard timeout in seconds that bypasses the 60-second
  // floor (set from LINTEL_TEST_KEYBOARD_TIMEOUT; 0 = not set).
  int16_t testKeyboardTimeout = 0;
  // Called once start-up knows whether the call is local and which line it
  // uses, so the program can decide where the sysop's screen is.
  std::function<void(Door&)> lineDecided;
  // The caller's keys, decoded across reads and inputs.
  CallerKeyDecoder callerKeys;
  // Depth guard: CarrierLost is running, so a further carrier loss leads to the same ending.
  bool carrierLostRunning = false;
};

}  // namespace lintel
