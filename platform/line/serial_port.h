// The serial-port driver the door relies on, over whatever line the sysop's
// settings name (stdio, an inherited descriptor, a TCP connection, a tty
// device). Received bytes are buffered by the driver; the carrier-loss event
// is raised by InputWaiting and Send when they find the far end gone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lintel::platform {

// Armed or disarmed, with a pending mark; raising only marks it.
struct CarrierLossEvent {
  bool armed = false;
  bool pending = false;
  void Raise() {
    if (armed) pending = true;
  }
};

// What an open that failed reports: an error number of the door's table and why.
struct OpenResult {
  int16_t errNumber = 0;  // 0 = opened
  std::string detail;
  bool ok() const { return errNumber == 0; }
};

// What a drop file says about the line, used where the sysop's settings
// are silent: the line itself ("fd:5" for a socket handle), whether it
// carries telnet, and the caller's character set.
struct LineDefaults {
  std::string line;  // "" = stdio
  bool telnet = false;
  std::string charset;  // "" = cp437
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual OpenResult Open(int16_t port, int16_t irq, int16_t dataBits, int16_t parity,
                          int32_t speed, int16_t handshake) = 0;
  virtual void Close() = 0;
  virtual void FlushInput() = 0;
  virtual int16_t InputWaiting() = 0;
  // The oldest waiting byte, or 0 when none waits; never waits.
  virtual uint8_t ReadByte() = 0;
  virtual int16_t NoCarrier() = 0;
  virtual void Send(std::string_view text) = 0;
  // The close-and-reopen that keeps the call: the descriptor stays open and
  // the line settings are applied again.
  virtual OpenResult Refresh() = 0;
  // Descriptor to wait on for received bytes, or -1 when closed.
  virtual int WaitFd() const = 0;
  virtual bool IsOpen() const = 0;
  // Bytes already taken from the line and waiting in the driver's buffer, so
  // that a wait on WaitFd() would not see them.
  virtual bool HasBufferedInput() const { return false; }
  // The event that InputWaiting and Send raise.
  void SetCarrierEvent(CarrierLossEvent* event) { event_ = event; }
  // How often a waiting door must look at the carrier because no descriptor
  // event tells it (DCD on a port with modem lines), or -1.
  virtual int CarrierPollMs() const { return -1; }
  // Takes effect at the next Open.
  virtual void SetDefaults(const LineDefaults& defaults) { (void)defaults; }
  // How long a send may go without the line taking a byte before the far
  // end counts as gone (a caller who stopped reading); 0: no limit.
  virtual void SetSendStallLimit(int ms) { (void)ms; }

 protected:
  void RaiseCarrierLoss() {
    if (event_ != nullptr) event_->Raise();
  }

 private:
  CarrierLossEvent* event_ = nullptr;
};

}  // namespace lintel::platform
