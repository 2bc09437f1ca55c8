// Terminals the door changed (the sysop's console, a caller's tty line) are
// registered here with the settings to put back, so that every end of the
// program gives them back: orderly exit, the error trap, and a crash, whose
// signal handler uses only async-signal-safe calls and then dies by the
// same signal.
#pragma once

#include <termios.h>

#include <string_view>

namespace lintel::platform {

// Registers fd's saved settings and bytes to write before restoring them
// (leave the alternate screen, show the cursor). Returns a slot id, or -1.
int RegisterTerminalRestore(int fd, const termios& saved, std::string_view bytesFirst);
// Restores the slot now (idempotent) and frees it.
void RestoreTerminal(int slot);
// Restores every registered terminal; async-signal-safe.
void RestoreAllTerminals();
// SIGSEGV, SIGABRT, SIGBUS, SIGFPE (and SIGILL): restore, then die by the same signal.
void InstallFatalSignalHandlers();

}  // namespace lintel::platform
