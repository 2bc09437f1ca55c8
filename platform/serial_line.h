// The serial-port driver over the line the sysop's settings name: the
// door's stdio, an inherited socket or tty descriptor, a TCP connection or
// a tty device. It buffers received bytes whenever the door polls, watches
// for the far end hanging up (or DCD on a port with modem lines) and gives
// back every terminal setting and modem line it changed.
#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/serial_port.h"
#include "platform/serial_setting.h"

namespace lintel::platform {

class SystemSerialPort final : public SerialPort {
 public:
  explicit SystemSerialPort(Dos& dos);
  ~SystemSerialPort() override;
  SystemSerialPort(const SystemSerialPort&) = delete;
  SystemSerialPort& operator=(const SystemSerialPort&) = delete;

  OpenResult Open(int16_t port, int16_t irq, int16_t dataBits, int16_t parity, int32_t speed,
                  int16_t handshake) override;
  void Close() override;
  void FlushInput() override;
  int16_t InputWaiting() override;
  uint8_t ReadByte() override;
  int16_t NoCarrier() override;
  void Send(std::string_view text) override;
  OpenResult Refresh() override;
  int WaitFd() const override;
  bool IsOpen() const override;
  bool HasBufferedInput() const override;

 private:
  // A terminal whose settings the driver changed: what it wants while the
  // line is open, and what goes back at Close.
  struct TerminalSave {
    int fd = -1;
    termios wanted{};
    termios restore{};
    int slot = -1;
  };
  struct LineFormat {
    int16_t dataBits = 8;
    int16_t parity = 0;
    int32_t speed = 0;
    int16_t handshake = 0;
  };
  enum class WriteOutcome { Wrote, WouldBlock, Gone };

  OpenResult OpenStdio(const LineSetting& s);
  OpenResult OpenDescriptor(const LineSetting& s);
  OpenResult OpenTcp(const LineSetting& s);
  OpenResult OpenDevice(const LineSetting& s, const LineFormat& format);
  OpenResult TakeTerminal(const LineSetting& s, int fd, const LineFormat* format);
  void UseDescriptors(int readFd, int writeFd, bool owned);
  void GiveBack();

  size_t Pump();
  bool CarrierGone();
  WriteOutcome WriteSome(std::string_view& text);
  bool WaitWritable();
  size_t Room() const;

  Dos& dos_;
  bool open_ = false;
  int readFd_ = -1;
  int writeFd_ = -1;
  bool ownsFd_ = false;
  bool readSocket_ = false;
  bool writeSocket_ = false;
  bool writeFifo_ = false;
  bool ttyInput_ = false;
  int savedModemLines_ = -1;  // -1: the line has no modem lines to watch
  int savedNoDelay_ = -1;     // -1: not a TCP socket we were given
  bool gone_ = false;
  std::array<TerminalSave, 2> terminals_{};
  size_t terminalCount_ = 0;
  std::string received_;
  size_t head_ = 0;
};

}  // namespace lintel::platform
