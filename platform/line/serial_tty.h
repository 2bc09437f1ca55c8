// Line settings of a tty: raw mode, character format and handshake, speed,
// modem lines, and telling a pty from a port with real modem lines.
#pragma once

#include <termios.h>

#include <cstdint>

namespace lintel::platform {

// No echo, no canonical input, no CR/LF translation, no signals, 8 bits.
void MakeRaw(termios& t);

// Data bits 5-8, parity 0 none / 1 odd / 2 even, handshake bit 0 XON/XOFF,
// bit 1 RTS/CTS. False for values out of range.
bool SetCharacterFormat(termios& t, int16_t dataBits, int16_t parity, int16_t handshake);

// Sets both speeds; false for a speed the kernel has no constant for.
bool SetSpeed(termios& t, int32_t speed);

// A pseudo-terminal (either side) has no modem lines worth watching.
bool IsPseudoTerminal(int fd);

// The TIOCM_* bits, or -1 when the device has no modem lines.
int ModemLines(int fd);

// Raises (on) or lowers the given TIOCM_* bits; false when refused.
bool SetModemLines(int fd, int bits, bool on);

}  // namespace lintel::platform
