// What `beckon --help` tells a sysop: the command line, the settings and the
// drop files, in one screen.
#include "app/usage.h"

#include <string>

namespace beckon {

const char* UsageLine() {
  return "Usage: beckon CONFIG [/n | /%IRQ%]\n"
         "       beckon --check CONFIG [/n | /%IRQ%]\n"
         "       beckon --help | --version\n";
}

const char* UsageText() {
  static const std::string text =
      std::string(UsageLine()) +
      "\n"
      "First run: beckon --check CONFIG, in the door's folder, as the BBS's user.\n"
      "It makes every start-up check of a call, changes nothing, says what to fix\n"
      "and exits 0 when a call would work.\n"
      "\n"
      "Runs the Beckon door for one caller. CONFIG is the door's configuration\n"
      "file (line 1: the drop file's path; line 2: the BBS name; lines 3-4: the\n"
      "sysop's first and last name; for GTUSER.BBS lines 5-6: port and node).\n"
      "The BBS runs it in the door's own folder, which holds BECK!.SYS, BECK!.SPE\n"
      "and BECK!.USR for every node; the drop file is in the node's folder.\n"
      "\n"
      "Drop files: DOOR.SYS, DORINFOx.DEF, CHAIN.TXT, CALLINFO.BBS, SFDOORS.DAT,\n"
      "PCBOARD.SYS, USERS.SYS, USERINFO.DAT, GTUSER.BBS, DOOR32.SYS, and\n"
      "BBSDEV.DRP when the BBSDEV_DRP variable names one.\n"
      "\n"
      "Settings (environment):\n"
      "  LINTEL_COM1..4, LINTEL_PORT_<HEX>  the caller's line: stdio (default),\n"
      "                          fd:N, tcp:HOST:PORT or a device path\n"
      "  LINTEL_CONSOLE          the sysop's screen: tty, a terminal device, or none\n"
      "  LINTEL_DRIVE_<X>        the directory behind DOS drive X:\n"
      "  LINTEL_TELNET           on / off (yes / no, 1 / 0): telnet on the line\n"
      "  LINTEL_CHARSET          cp437 (default) or utf-8 for the caller\n"
      "  LINTEL_LOG              a file that gets every diagnostic line, appended\n"
      "  BBSDEV_DRP              the BBSDEV.DRP to read in place of CONFIG's drop file\n"
      "  IRQ, PCBDRIVE, PCBDIR, PCBDAT, COMSPEC  as the BBS sets them\n"
      "\n"
      "Exit code 0 on every end of a call, errors logged to LINTEL.ERR; --check\n"
      "exits 1 when a call would fail, an unknown option 2. See beckon(1).\n";
  return text.c_str();
}

const char* VersionText() {
  return "beckon " BECKON_VERSION " (Beckon! v1.00, Lintel door toolkit)\n";
}

}  // namespace beckon
