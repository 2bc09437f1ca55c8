// A door on the machine's own clock, environment and files whose line and
// keyboard do nothing: start-up runs on it whole, reading the configuration
// and the drop file, while nothing is opened, drawn, written or counted.
// The line records the port and the drop file's defaults a call would open.
#pragma once

#include "lintel/lintel.h"

namespace beckon {

class InertLine final : public lintel::platform::SerialPort {
 public:
  lintel::platform::OpenResult Open(int16_t port, int16_t, int16_t, int16_t, int32_t,
                                    int16_t) override {
    openedPort = port;
    return {};
  }
  void Close() override {}
  void FlushInput() override {}
  int16_t InputWaiting() override { return 0; }
  uint8_t ReadByte() override { return 0; }
  int16_t NoCarrier() override { return 0; }
  void Send(std::string_view) override {}
  lintel::platform::OpenResult Refresh() override { return {}; }
  int WaitFd() const override { return -1; }
  bool IsOpen() const override { return false; }
  void SetDefaults(const lintel::platform::LineDefaults& d) override { defaults = d; }

  int16_t openedPort = 0;  // 0: start-up opened no line (a local call)
  lintel::platform::LineDefaults defaults;
};

class NoKeys final : public lintel::platform::Keyboard {
 public:
  std::string ReadKey() override { return {}; }
  int WaitFd() const override { return -1; }
  int PendingMs() override { return -1; }
};

struct InertDoor {
  explicit InertDoor(lintel::platform::Dos& dos)
      : door(state, clock, line, keys, local, dos, carrier) {
    door.skipPauses = true;
  }
  lintel::DoorState state;
  lintel::platform::SystemClock clock;
  InertLine line;
  NoKeys keys;
  lintel::platform::LocalScreen local;
  lintel::platform::CarrierLossEvent carrier;
  lintel::Door door;
};

}  // namespace beckon
