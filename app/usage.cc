// What `beckon --help` tells a sysop: the command line, the settings and the
// drop files, in one screen.
#include "app/usage.h"

namespace beckon {

const char* UsageText() {
  return "Usage: beckon CONFIG [/n | /%IRQ%]\n"
         "       beckon --help | --version\n"
         "\n"
         "Runs the Beckon door for one caller. CONFIG is the door's configuration\n"
         "file (line 1: the drop file's path; line 2: the BBS name; lines 3-4: the\n"
         "sysop's first and last name; for GTUSER.BBS lines 5-6: port and node).\n"
         "Run it in the node directory that holds BECK!.SYS, BECK!.SPE and BECK!.USR.\n"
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
         "  LINTEL_LOG              the diagnostics' log (default LINTEL.LOG; none: off)\n"
         "  LINTEL_STDERR           on / off: diagnostics also to a pipe on stderr\n"
         "  BBSDEV_DRP              the BBSDEV.DRP to read in place of CONFIG's drop file\n"
         "  IRQ, PCBDRIVE, PCBDIR, PCBDAT, COMSPEC  as the BBS sets them\n"
         "\n"
         "Exit code 0 on every end; errors are logged to LINTEL.ERR. See beckon(1).\n";
}

const char* VersionText() {
  return "beckon " BECKON_VERSION " (Beckon! v1.00, Lintel door toolkit)\n";
}

}  // namespace beckon
