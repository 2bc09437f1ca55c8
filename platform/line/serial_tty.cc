// termios and modem-line calls for the serial line driver.
#include "platform/line/serial_tty.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <array>
#include <cerrno>
#include <cstddef>

namespace lintel::platform {
namespace {

// Fills in a termios structure for raw bytes, character format and speed, and reads or switches
// modem lines directly on a descriptor. The termios functions change only the caller's structure,
// so nothing reaches the device until the caller applies it. The modem-line calls act at once,
// through an ioctl wrapper that retries when a signal interrupts.
struct SpeedRow {
  int32_t bits;
  speed_t constant;
};

constexpr std::array<SpeedRow, 19> kSpeeds{{
    {.bits = 50, .constant = B50},         {.bits = 75, .constant = B75},
    {.bits = 110, .constant = B110},       {.bits = 134, .constant = B134},
    {.bits = 150, .constant = B150},       {.bits = 200, .constant = B200},
    {.bits = 300, .constant = B300},       {.bits = 600, .constant = B600},
    {.bits = 1200, .constant = B1200},     {.bits = 1800, .constant = B1800},
    {.bits = 2400, .constant = B2400},     {.bits = 4800, .constant = B4800},
    {.bits = 9600, .constant = B9600},     {.bits = 19200, .constant = B19200},
    {.bits = 38400, .constant = B38400},   {.bits = 57600, .constant = B57600},
    {.bits = 115200, .constant = B115200}, {.bits = 230400, .constant = B230400},
    {.bits = 460800, .constant = B460800},
}};

// Indexed by data bits minus 5, so 8 data bits picks entry 3, CS8.
constexpr std::array<tcflag_t, 4> kCharacterSizes{CS5, CS6, CS7, CS8};

// Unix98 slaves (136-143), BSD-style masters (2) and slaves (3), /dev/ptmx (5,2).
bool IsPseudoTerminalDevice(dev_t rdev) {
  unsigned maj = major(rdev);
  if (maj >= 136 && maj <= 143) return true;
  if (maj == 2 || maj == 3) return true;
  return maj == 5 && minor(rdev) == 2;
}

int Ioctl(int fd, unsigned long request, int* arg) {
  int rc;
  do {
    rc = ioctl(fd, request, arg);
  } while (rc < 0 && errno == EINTR);
  return rc;
}

}  // namespace

void MakeRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IUCLC | IXANY | IMAXBEL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // CSIZE is a field of several bits, so it is cleared whole before CS8 is put in.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8 | CREAD;
  // With VMIN 1 and VTIME 0 a blocking read returns as soon as one byte is there, with no timer.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

bool SetCharacterFormat(termios& t, int16_t dataBits, int16_t parity, int16_t handshake) {
  // Checked before anything is changed, so a refused call leaves t as it was and the table index
  // below stays within 0 to 3.
  if (dataBits < 5 || dataBits > 8 || parity < 0 || parity > 2 || handshake < 0 || handshake > 3) {
    return false;
  }
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= kCharacterSizes[static_cast<std::size_t>(dataBits - 5)];
  // Parity 2 sets PARENB alone, which means even; parity 1 adds PARODD. Clearing CSTOPB above
  // leaves one stop bit.
  if (parity != 0) t.c_cflag |= PARENB;
  if (parity == 1) t.c_cflag |= PARODD;
  if ((handshake & 2) != 0) t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if ((handshake & 1) != 0) t.c_iflag |= IXON | IXOFF;
  return true;
}

// Only exact table speeds match: 19200 sets both directions, while 0 or 12345 returns false with t
// untouched.
bool SetSpeed(termios& t, int32_t speed) {
  for (const SpeedRow& row : kSpeeds) {
    if (row.bits != speed) continue;
    cfsetispeed(&t, row.constant);
    cfsetospeed(&t, row.constant);
    return true;
  }
  return false;
}

bool IsPseudoTerminal(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && IsPseudoTerminalDevice(st.st_rdev);
}

int ModemLines(int fd) {
  int bits = 0;
  // A pty is answered before the ioctl is tried, so -1 covers both it and a device that refuses
  // TIOCMGET.
  if (IsPseudoTerminal(fd) || Ioctl(fd, TIOCMGET, &bits) < 0) return -1;
  return bits;
}

bool SetModemLines(int fd, int bits, bool on) {
  // TIOCMBIS and TIOCMBIC touch only the lines named in bits; the others keep their state.
  return Ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

}  // namespace lintel::platform
