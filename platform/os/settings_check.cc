// The settings table and the check of the environment against it.
#include "platform/os/settings_check.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/os/ascii.h"

namespace lintel::platform {
namespace {

// The size must match the rows: too large a number would leave blank rows at the end, which
// Settings() would hand out. An empty shown marks a test hook, which IsSetting accepts but
// NearestSetting never suggests.
constexpr std::array<SettingInfo, 10> kSettings{{
    {.name = "LINTEL_COM",
     .tail = SettingTail::ComDigit,
     .shown = "LINTEL_COM1..4",
     .meaning = "the caller's line behind port 1..4: stdio, fd:N, tcp:HOST:PORT or a device path",
     .byDefault = "stdio"},
    {.name = "LINTEL_PORT_",
     .tail = SettingTail::Hex,
     .shown = "LINTEL_PORT_<HEX>",
     .meaning = "the same for a port given by base address",
     .byDefault = "stdio"},
    {.name = "LINTEL_DRIVE_",
     .tail = SettingTail::DriveLetter,
     .shown = "LINTEL_DRIVE_<X>",
     .meaning = "the directory behind DOS drive X:",
     .byDefault = ""},
    {.name = "LINTEL_CONSOLE",
     .tail = SettingTail::None,
     .shown = "LINTEL_CONSOLE",
     .meaning = "the sysop's screen: tty, a terminal device, or none",
     .byDefault = "tty or none"},
    {.name = "LINTEL_TELNET",
     .tail = SettingTail::None,
     .shown = "LINTEL_TELNET",
     .meaning = "on / off (yes / no, 1 / 0): telnet on the line; on for a drop file's socket",
     .byDefault = "off"},
    {.name = "LINTEL_CHARSET",
     .tail = SettingTail::None,
     .shown = "LINTEL_CHARSET",
     .meaning = "cp437 or utf-8: what the caller's terminal speaks",
     .byDefault = "cp437"},
    {.name = "LINTEL_LOG",
     .tail = SettingTail::None,
     .shown = "LINTEL_LOG",
     .meaning = "a file that gets every diagnostic line, appended; none for no file",
     .byDefault = "LINTEL.LOG"},
    {.name = "LINTEL_STDERR",
     .tail = SettingTail::None,
     .shown = "LINTEL_STDERR",
     // Off by default: BBS software may forward a door's standard error to
     // the caller (Synchronet does for a Standard I/O door).
     .meaning = "on / off: diagnostics also to a pipe or socket on standard error",
     .byDefault = "off"},
    // Hooks of the door's own tests.
    {.name = "LINTEL_TEST_NO_PAUSES",
     .tail = SettingTail::None,
     .shown = "",
     .meaning = "",
     .byDefault = ""},
    {.name = "LINTEL_TEST_KEYBOARD_TIMEOUT",
     .tail = SettingTail::None,
     .shown = "",
     .meaning = "",
     .byDefault = ""},
}};

// Judges what follows a row's name. Letters must be upper case, so LINTEL_PORT_3f8 is refused here
// and SettingWarnings can point to LINTEL_PORT_3F8.
bool TailFits(SettingTail tail, std::string_view rest) {
  switch (tail) {
    case SettingTail::None: return rest.empty();
    case SettingTail::ComDigit: return rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4';
    case SettingTail::DriveLetter: return rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z';
    case SettingTail::Hex:
      if (rest.empty()) return false;
      for (char c : rest) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F')) return false;
      }
      return true;
  }
  return false;
}

// Edits (insert, delete, change, swap two neighbours) from a to b.
size_t Distance(std::string_view a, std::string_view b) {
  // d[i][j] holds the fewest edits that turn the first i characters of a into the first j of b.
  // Row 0 and column 0 are pure insertions and deletions, and the answer ends up in the last cell.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two swapped neighbours count as one edit, not two changes: for CMO and COM, d[3][3]
      // becomes d[1][1] + 1 = 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The setting a mistyped name was most likely meant to be, or "": a
// family's name keeps what follows it (LINTEL_CMO1 is LINTEL_COM1).
std::string NearestSetting(const std::string& upper) {
  constexpr size_t kMostEdits = 2;
  std::string best;
  // Starting one above the limit means that only a row within two edits can be taken; otherwise
  // best stays empty.
  size_t bestEdits = kMostEdits + 1;
  for (const SettingInfo& s : kSettings) {
    if (s.shown.empty()) continue;
    std::string_view head = upper;
    std::string_view rest;
    // These tails are one character, so the last one is split off before the names are compared:
    // LINTEL_DRIVEC becomes LINTEL_DRIVE and C, one edit from LINTEL_DRIVE_, and the result is
    // LINTEL_DRIVE_C.
    if (s.tail == SettingTail::ComDigit || s.tail == SettingTail::DriveLetter) {
      if (upper.size() < 2) continue;
      head = std::string_view(upper).substr(0, upper.size() - 1);
      rest = std::string_view(upper).substr(upper.size() - 1);
    } else if (s.tail == SettingTail::Hex) {
      // A hex tail has no fixed length, so the last underscore marks its start: LINTEL_PROT_3F8
      // splits into LINTEL_PROT_ and 3F8.
      const size_t underscore = upper.rfind('_');
      head = std::string_view(upper).substr(0, underscore + 1);
      rest = std::string_view(upper).substr(underscore + 1);
    }
    // The tail is not corrected, only checked, so that a suggestion is itself a valid setting.
    // LINTEL_COM7 does not become another port, as 7 is no port digit.
    if (!TailFits(s.tail, rest)) continue;
    const size_t edits = Distance(head, s.name);
    // On a tie the earlier row of kSettings stays, so the table's order also decides between
    // equally near names.
    if (edits < bestEdits) {
      bestEdits = edits;
      best = std::string(s.name) + std::string(rest);
    }
  }
  return best;
}

struct OnOffWord {
  std::string_view word;
  bool on;
};

// The words must be in upper case, because OnOffValue folds the value before it compares.
constexpr std::array<OnOffWord, 8> kOnOffWords{{
    {.word = "ON", .on = true},
    {.word = "OFF", .on = false},
    {.word = "YES", .on = true},
    {.word = "NO", .on = false},
    {.word = "TRUE", .on = true},
    {.word = "FALSE", .on = false},
    {.word = "1", .on = true},
    {.word = "0", .on = false},
}};

}  // namespace

std::optional<bool> OnOffValue(std::string_view value) {
  const std::string upper = ascii::UpperCase(value);
  // Whole words only, without trimming: "on " with a trailing space gives nullopt, which the
  // caller can tell from a plain off.
  for (const OnOffWord& w : kOnOffWords) {
    if (upper == w.word) return w.on;
  }
  return std::nullopt;
}

bool IsSetting(std::string_view name) {
  for (const SettingInfo& s : kSettings) {
    // The tail check keeps a longer name from passing on its prefix: LINTEL_LOGS starts with
    // LINTEL_LOG, but that row allows nothing after it.
    if (name.starts_with(s.name) && TailFits(s.tail, name.substr(s.name.size()))) return true;
  }
  return false;
}

// The span views a constant table with static lifetime, so callers may keep it.
std::span<const SettingInfo> Settings() { return kSettings; }

std::vector<std::string> SettingWarnings(Dos& dos) {
  std::vector<std::string> warnings;
  for (const std::string& name : dos.EnvironmentNames()) {
    const std::string upper = ascii::UpperCase(name);
    // The prefix is tested in upper case but the setting in the name's own spelling, so lintel_log
    // gets a warning while LINTEL_LOG passes.
    if (!upper.starts_with("LINTEL_") || IsSetting(name)) continue;
    std::string text = name + " is not a setting of the door and is ignored";
    // If only the case is wrong, the upper-case name is already the answer; the edit search is for
    // real misspellings.
    const std::string meant = IsSetting(upper) ? upper : NearestSetting(upper);
    if (!meant.empty()) {
      text += ": did you mean " + meant + "?";
    } else {
      text += " (beckon --help lists the settings)";
    }
    warnings.push_back(std::move(text));
  }
  return warnings;
}

}  // namespace lintel::platform
