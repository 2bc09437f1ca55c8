// USERINFO.DAT reader, line by line from one table; its values go back
// through the DOOR.SYS beside it.
//
// Error labels: 2600 ReadUserinfoDat, 2610 reading the lines, 2620 filling the fields.
#include "dropfile/userinfo.h"

#include <algorithm>
#include <string>

#include "door/base/door_error.h"
#include "dropfile/text_rules.h"

namespace lintel {
namespace {

constexpr int16_t kUserinfoLines = 18;

void ReadErrorCorrecting(DoorState& s, const std::string& v) {
  s.errorCorrecting = v == "Y" ? 1 : 0;
}

void ReadLogonTime(DoorState& s, const std::string& v) {
  s.logonTimeText = Trim(Left(v, 5));
  s.logonMinute = MinuteOfText(s.logonTimeText);
}

using S = DoorState;

// Lines not listed are not used.
constexpr LineRule kLines[] = {
    {.line = 1, .read = ReadText<&S::callerName>, .write = nullptr},
    {.line = 2, .read = ReadText<&S::baudRate>, .write = nullptr},
    {.line = 4, .read = ReadText<&S::ansiSupportText>, .write = nullptr},
    {.line = 5, .read = ReadErrorCorrecting, .write = nullptr},
    {.line = 6, .read = ReadLogonTime, .write = nullptr},
    {.line = 8, .read = ReadInteger<&S::minutesLeftAtStart>, .write = nullptr},
    {.line = 15, .read = ReadText<&S::callerAlias>, .write = nullptr},
};

}  // namespace

std::string CompanionDoorSysPath(const std::string& userinfoPath) {
  return Left(userinfoPath, userinfoPath.size() - std::min<size_t>(12, userinfoPath.size())) +
         "DOOR.SYS";
}

constexpr LineFormat kUserinfoFormat{.kind = UserinfoDat,
                                     .label = 2600,
                                     .lineCount = kUserinfoLines,
                                     .missing = MissingLines::Empty,
                                     .minimumSize = 0,
                                     .rules = kLines};

void ReadUserinfoDat(Door& door, const std::string& path) {
  ReadLineFormat(door, path, kUserinfoFormat);
}

}  // namespace lintel
