// DOOR32.SYS reader: the caller's fields from one line table, and the line
// the call uses from the connection type and handle of lines 1 and 2.
//
// Error labels: 2900 ReadDoor32Sys, 2910 reading the lines, 2920 filling
// the fields, 2930 the line.
#include "dropfile/door32.h"

#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "dropfile/text_rules.h"

namespace lintel {
namespace {

constexpr int16_t kDoor32Lines = 11;

// Line 1: 0 local, 1 serial, 2 telnet.
constexpr int16_t kLocalCall = 0;
constexpr int16_t kTelnetCall = 2;

// Every type but 0 is a remote call: port 1 opens the line, which the
// settings, or the handle of a telnet call, then name.
void ReadCommType(DoorState& s, const std::string& v) {
  if (Number16(v) == kLocalCall) {
    s.comPort = 0;
    s.baudRate = "LOCAL";
  } else {
    s.comPort = 1;
  }
}

// A file without line 6 still names the caller by the alias.
void ReadAlias(DoorState& s, const std::string& v) {
  s.callerAlias = v;
  if (s.callerName.empty()) s.callerName = v;
}

// Line 10: 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP, 4 max; all but ASCII speak ANSI.
void ReadEmulation(DoorState& s, const std::string& v) {
  s.graphicsText = v;
  const bool ansi = Number16(v) >= 1;
  s.ansiDetected = ansi ? -1 : 0;
  s.colorEnabled = ansi ? -1 : 0;
}

using S = DoorState;

// Rows in the order they are applied: the speed of line 3 before line 1,
// which turns it into LOCAL for a local call. Lines 2 (the handle) and 4
// (the BBS software) fill no field.
constexpr LineRule kLines[] = {
    {.line = 3, .read = ReadText<&S::baudRate>, .write = nullptr},
    {.line = 1, .read = ReadCommType, .write = nullptr},
    {.line = 5, .read = ReadInteger<&S::userRecordNumber>, .write = nullptr},
    {.line = 6, .read = ReadText<&S::callerName>, .write = nullptr},
    {.line = 7, .read = ReadAlias, .write = nullptr},
    {.line = 8, .read = ReadInteger<&S::securityLevel>, .write = nullptr},
    {.line = 9, .read = ReadInteger<&S::minutesLeftAtStart>, .write = nullptr},
    {.line = 10, .read = ReadEmulation, .write = nullptr},
    {.line = 11, .read = ReadInteger<&S::nodeNumber>, .write = nullptr},
};

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A telnet call with a handle of 0 or more hands the door its socket, which
// carries telnet; any other call is on stdio. A setting still wins.
void ChooseLine(Door& door, const std::string& type, const std::string& handle) {
  if (Number16(type) != kTelnetCall || !AllDigits(handle)) return;
  door.lineDefaults.line = "fd:" + Digits(Number32(handle));
  door.lineDefaults.telnet = true;
}

// The file has no local-display line: the sysop sees the call.
void Defaults(Door& door) { door.state.localDisplay = -1; }

void AfterTable(Door& door, std::vector<std::string>& lines, const std::string& /*path*/) {
  ChooseLine(door, lines[0], lines[1]);
}

}  // namespace

constexpr LineFormat kDoor32Format{.kind = Door32Sys,
                                   .label = 2900,
                                   .lineCount = kDoor32Lines,
                                   .missing = MissingLines::Empty,
                                   .minimumSize = 0,
                                   .rules = kLines,
                                   .defaults = Defaults,
                                   .after = AfterTable};

void ReadDoor32Sys(Door& door, const std::string& path) {
  ReadLineFormat(door, path, kDoor32Format);
}

}  // namespace lintel
