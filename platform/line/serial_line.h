// The serial-port driver over the line the sysop's settings name: the
// door's stdio, an inherited socket or tty descriptor, a TCP connection or
// a tty device. It buffers received bytes whenever the door polls, watches
// for the far end hanging up (or DCD on a port with modem lines) and gives
// back every terminal setting and modem line it changed. On a telnet
// socket or for a UTF-8 caller it translates both ways, so the door sees
// only CP437 bytes.
#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line/charset.h"
#include "platform/line/serial_port.h"
#include "platform/line/serial_setting.h"
#include "platform/line/telnet.h"
#include "platform/os/dos.h"
#include "platform/os/file_identity.h"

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
  int CarrierPollMs() const override;
  // Whether Open(port) will put the caller on the door's own stdio, which
  // then cannot be the sysop's terminal as well.
  bool LineOnStdio(int16_t port, const LineDefaults& defaults) const;
  // The files Open(port) will talk to the caller through, as far as they
  // exist before it (a TCP connection does not yet), so that nothing meant
  // for the sysop is written there.
  std::vector<FileIdentity> LineFiles(int16_t port, const LineDefaults& defaults) const;
  void SetDefaults(const LineDefaults& defaults) override;
  void SetSendStallLimit(int ms) override;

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
  // How the bytes on the line differ from the door's: telnet, UTF-8.
  struct Codec {
    bool telnet = false;
    bool utf8 = false;
  };

  OpenResult ReadCodec(Codec& codec);
  LineSettingResult LookUpLine(int16_t port, const LineDefaults& defaults) const;

  OpenResult OpenStdio(const LineSetting& s);
  OpenResult OpenDescriptor(const LineSetting& s);
  OpenResult OpenTcp(const LineSetting& s);
  OpenResult OpenDevice(const LineSetting& s, const LineFormat& format);
  OpenResult TakeTerminal(const LineSetting& s, int fd, const LineFormat* format);
  void UseDescriptors(int readFd, int writeFd, bool owned);
  void GiveBack();

  size_t Pump();
  void Take(std::string_view raw);
  void Receive();
  void SendReplies();
  void Transmit(std::string_view wire);
  void TransmitCoded(std::string_view text);
  bool CarrierGone();
  WriteOutcome WriteSome(std::string_view& text);
  bool WaitWritable(int64_t giveUpAt);
  size_t Room() const;

  Dos& dos_;
  bool open_ = false;
  int readFd_ = -1;
  int writeFd_ = -1;
  bool ownsFd_ = false;
  // Descriptions of the BBS's tty or pipe opened again for the door alone,
  // non-blocking; -1 when the line uses the shared ones.
  int ownReadFd_ = -1;
  int ownWriteFd_ = -1;
  bool readNonBlocking_ = false;  // a read returns at once: no poll before it
  bool readSocket_ = false;
  bool writeSocket_ = false;
  bool writeFifo_ = false;
  bool ttyInput_ = false;
  bool sameLine_ = false;     // input and output are one tty
  int writeFlags_ = -1;       // a shared blocking output's flags; -1 when non-blocking
  int savedModemLines_ = -1;  // -1: the line has no modem lines to watch
  int savedNoDelay_ = -1;     // -1: not a TCP socket we were given
  bool gone_ = false;
  int sendStallLimitMs_ = 0;
  std::array<TerminalSave, 2> terminals_{};
  size_t terminalCount_ = 0;
  std::string received_;
  size_t head_ = 0;
  LineDefaults defaults_;
  Codec codec_;
  TelnetFilter telnet_;
  Utf8ToCp437 fromCaller_;
  std::string decoded_;  // telnet's output before the character set, reused
  std::string replies_;  // telnet answers not yet taken by the line
};

}  // namespace lintel::platform
