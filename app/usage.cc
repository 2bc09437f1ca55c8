// What `beckon --help` tells a sysop: the command line, the settings and the
// drop files, in one screen.
#include "app/usage.h"

#include <string>

#include "platform/os/settings_check.h"

namespace beckon {
namespace {

// Columns are counted in bytes from 0, so the text column leaves 78 - 26 = 52 for the meaning on
// each line.
constexpr size_t kWidth = 78;
// The BBSDEV_DRP line in UsageText is spaced by hand to this same column, so the two have to
// change together.
constexpr size_t kTextColumn = 26;

// One setting's entry: the name, then its meaning and default wrapped at
// the text column.
std::string SettingEntry(const lintel::platform::SettingInfo& s) {
  std::string text(s.meaning);
  if (!s.byDefault.empty()) text += " (default " + std::string(s.byDefault) + ")";
  std::string entry = "  " + std::string(s.shown);
  // At least two blanks part the name from its meaning: a name of 22 characters gives 2 + 22 + 2 =
  // 26 and stays on the line, while one of 23 gets a line to itself and the meaning starts below.
  entry += entry.size() + 2 <= kTextColumn ? std::string(kTextColumn - entry.size(), ' ')
                                           : "\n" + std::string(kTextColumn, ' ');
  size_t column = kTextColumn;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    // The 1 is the blank before the word: from column 70 a word of 7 ends at 78 and stays, one of
    // 8 wraps. The first test lets a word at the text column stand however long it is, so no blank
    // line comes before it.
    if (column > kTextColumn && column + 1 + word.size() > kWidth) {
      entry += "\n" + std::string(kTextColumn, ' ');
      column = kTextColumn;
    } else if (column > kTextColumn) {
      entry += ' ';
      ++column;
    }
    entry += word;
    column += word.size();
    // Steps over the blank; after the last word this passes text.size() and ends the loop.
    at = end + 1;
  }
  return entry + "\n";
}

std::string SettingLines() {
  std::string lines;
  for (const lintel::platform::SettingInfo& s : lintel::platform::Settings()) {
    // A setting with an empty shown name is left out of the help.
    if (!s.shown.empty()) lines += SettingEntry(s);
  }
  return lines;
}

}  // namespace

const char* UsageLine() {
  return "Usage: beckon CONFIG [/n | /%IRQ%]\n"
         "       beckon --check CONFIG [/n | /%IRQ%]\n"
         "       beckon --help | --version\n";
}

const char* UsageText() {
  // Built on the first call and kept until the program ends, since the caller gets a pointer into
  // it; a plain local would leave that pointer dangling.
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
      "Settings (environment):\n" +
      SettingLines() +
      "  BBSDEV_DRP              the BBSDEV.DRP to read in place of CONFIG's drop file\n"
      "  IRQ, PCBDRIVE, PCBDIR, PCBDAT, COMSPEC  as the BBS sets them\n"
      "\n"
      "Exit code 0 on every end of a call, errors logged to LINTEL.ERR; --check\n"
      "exits 1 when a call would fail, an unknown option 2. See beckon(1).\n";
  return text.c_str();
}

const char* VersionText() {
  // BECKON_VERSION has to be a quoted literal, as it is joined to its neighbours at compile time.
  return "beckon " BECKON_VERSION " (Beckon! v1.00, Lintel door toolkit)\n";
}

}  // namespace beckon
