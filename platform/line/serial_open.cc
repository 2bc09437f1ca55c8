// Opening the line: the setting that names it, each kind of line (stdio,
// an inherited descriptor, TCP, a tty device), a shared tty or pipe opened
// again as a non-blocking description of the door's own, the terminal
// settings taken and registered, the periodic refresh, and everything given
// back on Close.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/line/inherited_descriptors.h"
#include "platform/line/line_choices.h"
#include "platform/line/serial_line.h"
#include "platform/line/serial_tty.h"
#include "platform/line/tcp_connect.h"
#include "platform/os/ascii.h"
#include "platform/os/diagnostic.h"
#include "platform/os/error_number.h"
#include "platform/os/settings_check.h"
#include "platform/os/terminal_restore.h"

namespace lintel::platform {

// The name a line taken from the drop file goes by in messages.
constexpr const char* kDropFileLine = "drop-file line";
namespace {

constexpr int kConnectTimeoutMs = 5000;
constexpr int kModemOut = TIOCM_DTR | TIOCM_RTS;

OpenResult Refused(const std::string& name, const std::string& value, int16_t errNumber,
                   const std::string& why) {
  return {.errNumber = errNumber, .detail = name + "=" + value + ": " + why};
}

OpenResult Refused(const LineSetting& s, int16_t errNumber, const std::string& why) {
  return Refused(s.name, s.value.empty() ? "stdio" : s.value, errNumber, why);
}

std::string ErrnoText(int err) { return std::strerror(err); }

bool IsSocket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool IsFifo(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

bool SameFile(int a, int b) {
  struct stat sa {
  }, sb{};
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && sa.st_rdev == sb.st_rdev;
}

int SetTermios(int fd, const termios& t) {
  int rc;
  do {
    rc = tcsetattr(fd, TCSANOW, &t);
  } while (rc < 0 && errno == EINTR);
  return rc;
}

// The file behind a shared descriptor opened again as a description of the
// door's own, non-blocking, so that reads need no poll before them and
// writes no change of the flags the BBS's description has; -1 when it
// cannot be (a socket, a file the door may not open).
int OpenOwnDescription(int fd, int access) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  int own;
  do own = open(path, access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  while (own < 0 && errno == EINTR);
  if (own >= 0 && !SameFile(own, fd)) {
    close(own);
    own = -1;
  }
  return own;
}

// An inherited descriptor a line can use: a socket or tty the BBS passed.
bool UsableDescriptor(int fd) { return InheritedDescriptor(fd) == Inherited::Usable; }

}  // namespace

SystemSerialPort::SystemSerialPort(Dos& dos) : dos_(dos) {}

SystemSerialPort::~SystemSerialPort() { Close(); }

OpenResult SystemSerialPort::Open(int16_t port, int16_t /*irq*/, int16_t dataBits, int16_t parity,
                                  int32_t speed, int16_t handshake) {
  Close();
  if (port == 0) return {};
  Codec codec;
  OpenResult wanted = ReadCodec(codec);
  if (!wanted.ok()) return wanted;
  LineSettingResult looked = LookUpLine(port, defaults_);
  if (!looked.ok()) return Refused(looked.setting, kDeviceUnavailable, looked.error);
  const LineSetting& s = looked.setting;
  OpenResult result;
  switch (s.kind) {
    case LineKind::Stdio: result = OpenStdio(s); break;
    case LineKind::Descriptor:
      result = OpenDescriptor(s);
      if (!result.ok() && s.name == kDropFileLine) {
        // The drop file named a descriptor this process does not have (a
        // handle from another system, a socket the BBS did not pass on):
        // the caller is where a Linux BBS puts a native door's caller.
        Diagnostic(result.detail + "; using stdio");
        GiveBack();
        if (dos_.GetEnv("LINTEL_TELNET").empty()) codec.telnet = false;
        result = OpenStdio(ParseLineSetting("stdio", "stdio").setting);
      }
      break;
    case LineKind::Tcp: result = OpenTcp(s); break;
    case LineKind::Device:
      result = OpenDevice(
          s, {.dataBits = dataBits, .parity = parity, .speed = speed, .handshake = handshake});
      break;
  }
  if (!result.ok()) {
    GiveBack();
    return result;
  }
  open_ = true;
  codec_ = codec;
  // A raw socket starts in line mode with the terminal echoing; a door wants
  // every key at once and echoes itself.
  if (codec_.telnet) {
    std::string offer;
    telnet_.Offer(offer);
    Transmit(offer);
  }
  return result;
}

void SystemSerialPort::SetDefaults(const LineDefaults& defaults) { defaults_ = defaults; }

bool SystemSerialPort::LineOnStdio(int16_t port, const LineDefaults& defaults) const {
  LineSettingResult looked = LookUpLine(port, defaults);
  if (!looked.ok()) return false;
  const LineSetting& s = looked.setting;
  if (s.kind == LineKind::Stdio) return true;
  if (s.kind != LineKind::Descriptor) return false;
  // A drop-file descriptor the door lacks falls back to stdio at Open.
  return s.fd == 0 || s.fd == 1 || (s.name == kDropFileLine && !UsableDescriptor(s.fd));
}

std::vector<FileIdentity> SystemSerialPort::LineFiles(int16_t port,
                                                      const LineDefaults& defaults) const {
  std::vector<FileIdentity> files;
  auto add = [&files](std::optional<FileIdentity> id) {
    if (id) files.push_back(*id);
  };
  if (port == 0) return files;
  if (LineOnStdio(port, defaults)) {
    add(IdentityOfFd(0));
    add(IdentityOfFd(1));
    return files;
  }
  LineSettingResult looked = LookUpLine(port, defaults);
  if (!looked.ok()) return files;
  const LineSetting& s = looked.setting;
  if (s.kind == LineKind::Descriptor && UsableDescriptor(s.fd)) add(IdentityOfFd(s.fd));
  if (s.kind == LineKind::Device) add(IdentityOfPath(s.path));
  return files;
}

// A sysop's setting wins over what the drop file says; a drop-file value
// that names no known character set leaves the door's own.
OpenResult SystemSerialPort::ReadCodec(Codec& codec) {
  codec.telnet = defaults_.telnet;
  codec.utf8 = Utf8Choice(defaults_.charset).value_or(false);
  const std::string telnet = dos_.GetEnv("LINTEL_TELNET");
  if (!telnet.empty()) {
    std::optional<bool> on = OnOffValue(telnet);
    if (!on)
      return Refused("LINTEL_TELNET", telnet, kDeviceUnavailable,
                     "wants on or off (or yes/no, true/false, 1/0)");
    codec.telnet = *on;
  }
  const std::string charset = dos_.GetEnv("LINTEL_CHARSET");
  if (!charset.empty()) {
    std::optional<bool> utf8 = Utf8Choice(charset);
    if (!utf8) {
      return Refused("LINTEL_CHARSET", charset, kDeviceUnavailable, "wants cp437 or utf-8");
    }
    codec.utf8 = *utf8;
  }
  return {};
}

// The line no setting names is the one the drop file gave, if it gave one.
LineSettingResult SystemSerialPort::LookUpLine(int16_t port, const LineDefaults& defaults) const {
  LineSettingResult looked = LookUpLineSetting(dos_, port);
  if (!looked.setting.value.empty() || defaults.line.empty()) return looked;
  return ParseLineSetting(kDropFileLine, defaults.line);
}

void SystemSerialPort::UseDescriptors(int readFd, int writeFd, bool owned) {
  ownsFd_ = owned;
  readSocket_ = IsSocket(readFd);
  writeSocket_ = IsSocket(writeFd);
  writeFifo_ = IsFifo(writeFd);
  ttyInput_ = isatty(readFd) == 1;
  sameLine_ = ttyInput_ && (readFd == writeFd || SameFile(readFd, writeFd));
  gone_ = false;
  // Owned descriptors were opened non-blocking; shared ones are opened again.
  readFd_ = readFd;
  writeFd_ = writeFd;
  if (!owned) {
    const bool oneFile = readFd == writeFd || SameFile(readFd, writeFd);
    if (!readSocket_) ownReadFd_ = OpenOwnDescription(readFd, oneFile ? O_RDWR : O_RDONLY);
    if (!writeSocket_) {
      ownWriteFd_ = oneFile ? -1 : OpenOwnDescription(writeFd, O_WRONLY);
      if (oneFile && ownReadFd_ >= 0) writeFd_ = ownReadFd_;
    }
    if (ownReadFd_ >= 0) readFd_ = ownReadFd_;
    if (ownWriteFd_ >= 0) writeFd_ = ownWriteFd_;
  }
  readNonBlocking_ = owned || ownReadFd_ >= 0;
  // Read once: the BBS does not change its descriptor's flags while the door runs.
  writeFlags_ = owned || writeFd_ != writeFd ? -1 : fcntl(writeFd, F_GETFL);
  if (writeSocket_ && !owned) {
    savedNoDelay_ = TcpNoDelay(writeFd);
    if (savedNoDelay_ >= 0) SetTcpNoDelay(writeFd, 1);
  }
}

OpenResult SystemSerialPort::OpenStdio(const LineSetting& s) {
  for (int fd : {0, 1}) {
    if (fcntl(fd, F_GETFD) < 0) {
      return Refused(s, kDeviceUnavailable, "descriptor " + std::to_string(fd) + " is not open");
    }
  }
  UseDescriptors(0, 1, false);
  if (isatty(0) == 1) {
    OpenResult r = TakeTerminal(s, 0, nullptr);
    if (!r.ok()) return r;
  }
  if (isatty(1) == 1 && !SameFile(0, 1)) return TakeTerminal(s, 1, nullptr);
  return {};
}

OpenResult SystemSerialPort::OpenDescriptor(const LineSetting& s) {
  const std::string which = "descriptor " + std::to_string(s.fd);
  // Judged as the door found it at its start: a number the BBS did not
  // pass may since have become one of the door's own files.
  switch (InheritedDescriptor(s.fd)) {
    case Inherited::NotPassed:
      return Refused(s, kDeviceUnavailable,
                     which + " was not passed by the BBS (is it close-on-exec?)");
    case Inherited::Unusable:
      return Refused(s, kDeviceUnavailable, which + " is neither a socket nor a tty");
    case Inherited::Usable: break;
  }
  bool tty = isatty(s.fd) == 1;
  UseDescriptors(s.fd, s.fd, false);
  return tty ? TakeTerminal(s, s.fd, nullptr) : OpenResult{};
}

OpenResult SystemSerialPort::OpenTcp(const LineSetting& s) {
  TcpConnectResult c = ConnectTcp(s.host, s.service, kConnectTimeoutMs);
  if (c.fd < 0) return Refused(s, kDeviceUnavailable, c.error);
  UseDescriptors(c.fd, c.fd, true);
  SetTcpNoDelay(c.fd, 1);
  return {};
}

OpenResult SystemSerialPort::OpenDevice(const LineSetting& s, const LineFormat& format) {
  int fd;
  do {
    fd = open(s.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Refused(s, kDeviceUnavailable, ErrnoText(errno));
  UseDescriptors(fd, fd, true);
  if (isatty(fd) != 1) return Refused(s, kDeviceUnavailable, "not a terminal device");
  savedModemLines_ = ModemLines(fd);
  OpenResult r = TakeTerminal(s, fd, &format);
  if (!r.ok()) return r;
  // A pty refuses the modem-line calls; it has no DTR to raise.
  if (savedModemLines_ >= 0 && !SetModemLines(fd, kModemOut, true) && errno != ENOTTY &&
      errno != EINVAL) {
    return Refused(s, kDeviceIoError, "cannot raise DTR and RTS: " + ErrnoText(errno));
  }
  return {};
}

// Saves fd's settings, registers them for every way out and makes the line
// raw; a device also gets the format the door asked for.
OpenResult SystemSerialPort::TakeTerminal(const LineSetting& s, int fd, const LineFormat* format) {
  TerminalSave& t = terminals_[terminalCount_];
  t = TerminalSave{};
  if (tcgetattr(fd, &t.restore) < 0) {
    return Refused(s, kDeviceIoError, "cannot read the line settings: " + ErrnoText(errno));
  }
  t.wanted = t.restore;
  MakeRaw(t.wanted);
  if (format != nullptr) {
    if (!SetCharacterFormat(t.wanted, format->dataBits, format->parity, format->handshake)) {
      return Refused(s, kDeviceUnavailable, "unsupported character format");
    }
    if (format->speed != 0 && !SetSpeed(t.wanted, format->speed)) {
      return Refused(s, kDeviceUnavailable, "unsupported speed " + std::to_string(format->speed));
    }
    // DCD is watched by the driver, and closing must never lower DTR: the
    // BBS hangs up the call, not the door.
    t.wanted.c_cflag |= CLOCAL;
    t.wanted.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    if (savedModemLines_ >= 0) t.restore.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  }
  if (SetTermios(fd, t.wanted) < 0) {
    return Refused(s, kDeviceIoError, "refuses the line settings: " + ErrnoText(errno));
  }
  t.fd = fd;
  t.slot = RegisterTerminalRestore(fd, t.restore, {});
  ++terminalCount_;
  return {};
}

void SystemSerialPort::GiveBack() {
  while (terminalCount_ > 0) {
    TerminalSave& t = terminals_[--terminalCount_];
    SetTermios(t.fd, t.restore);
    if (t.slot >= 0) RestoreTerminal(t.slot);
  }
  if (savedModemLines_ >= 0 && readFd_ >= 0) {
    SetModemLines(readFd_, savedModemLines_ & kModemOut, true);
    SetModemLines(readFd_, ~savedModemLines_ & kModemOut, false);
  }
  if (savedNoDelay_ >= 0) SetTcpNoDelay(writeFd_, savedNoDelay_);
  if (ownsFd_ && readFd_ >= 0) close(readFd_);
  for (int own : {ownReadFd_, ownWriteFd_}) {
    if (own >= 0) close(own);
  }
  open_ = false;
  readFd_ = writeFd_ = ownReadFd_ = ownWriteFd_ = -1;
  ownsFd_ = readSocket_ = writeSocket_ = writeFifo_ = ttyInput_ = gone_ = false;
  readNonBlocking_ = false;
  savedModemLines_ = savedNoDelay_ = -1;
  received_.clear();
  head_ = 0;
  codec_ = {};
  telnet_ = TelnetFilter{};
  fromCaller_.Reset();
  replies_.clear();
}

void SystemSerialPort::Close() {
  if (open_) GiveBack();
}

OpenResult SystemSerialPort::Refresh() {
  if (!open_) return {};
  for (size_t i = 0; i < terminalCount_; ++i) {
    if (SetTermios(terminals_[i].fd, terminals_[i].wanted) == 0) continue;
    // A pty whose far end is gone refuses with EIO: that is a hang-up.
    if (errno == EIO) {
      gone_ = true;
      return {};
    }
    return {.errNumber = kDeviceIoError,
            .detail = "the line refuses its settings: " + ErrnoText(errno)};
  }
  if (savedModemLines_ >= 0) SetModemLines(readFd_, kModemOut, true);
  if (writeSocket_ && (savedNoDelay_ >= 0 || ownsFd_)) SetTcpNoDelay(writeFd_, 1);
  return {};
}

}  // namespace lintel::platform
