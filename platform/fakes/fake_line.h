// A serial line in memory: a script of bytes from the caller, what the door
// sent, and a carrier the test can drop.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/line/serial_port.h"

namespace lintel::platform {

class FakeLine final : public SerialPort {
 public:
  std::deque<uint8_t> incoming;  // the caller's bytes, oldest first
  std::string sent;              // everything the door sent
  bool carrier = true;
  bool open = false;
  int opens = 0, closes = 0, refreshes = 0;
  int carrierLooks = 0;  // NoCarrier calls: one per pass of the input loop
  OpenResult openResult;
  // Called with each text the door sends, so a test can answer it.
  std::function<void(FakeLine&, std::string_view)> onSend;

  void Type(std::string_view bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }

  OpenResult Open(int16_t port, int16_t, int16_t, int16_t, int32_t, int16_t) override {
    ++opens;
    if (!openResult.ok()) return openResult;
    open = port != 0;
    return {};
  }
  void Close() override {
    ++closes;
    open = false;
  }
  void FlushInput() override {
    if (open) incoming.clear();
  }
  int16_t InputWaiting() override {
    if (!open) return 0;
    if (!carrier) {
      RaiseCarrierLoss();
      return 0;
    }
    return incoming.empty() ? 0 : 1;
  }
  uint8_t ReadByte() override {
    if (!open || incoming.empty()) return 0;
    uint8_t b = incoming.front();
    incoming.pop_front();
    return b;
  }
  int16_t NoCarrier() override {
    ++carrierLooks;
    return open && !carrier ? 1 : 0;
  }
  void Send(std::string_view text) override {
    if (!open) return;
    if (!carrier) {
      RaiseCarrierLoss();
      return;
    }
    sent.append(text);
    if (onSend) onSend(*this, text);
  }
  OpenResult Refresh() override {
    ++refreshes;
    return {};
  }
  int WaitFd() const override { return -1; }
  bool IsOpen() const override { return open; }
  bool HasBufferedInput() const override { return open && !incoming.empty(); }
};

}  // namespace lintel::platform
