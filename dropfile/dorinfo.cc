// DORINFOx.DEF reader and write-back, line by line from one table.
//
// Error labels: 2300 ReadDorinfoDef, 2310 reading the lines, 2320 filling
// the fields, 2330 the values after the lines; 3300 WriteDorinfoDef, 3310
// replacing the file.
#include "dropfile/dorinfo.h"

#include <algorithm>
#include <string>

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "dropfile/text_rules.h"

namespace lintel {
namespace {

constexpr int16_t kDorinfoLines = 13;

void ReadPort(DoorState& s, const std::string& v) {
  s.comPortText = v;
  s.comPort = 1;
  if (v == "COM0") s.baudRate = "LOCAL";
  for (int16_t n = 1; n <= 4; ++n) {
    if (v == "COM" + std::to_string(n)) s.comPort = n;
  }
}

std::string WritePort(const DoorState& s) { return s.localMode == 1 ? "COM0" : s.comPortText; }

void ReadSpeedLine(DoorState& s, const std::string& v) {
  s.baudRateLine = v;
  size_t blank = v.find(' ');
  if (blank != std::string::npos) s.baudRate = v.substr(0, blank);
}

void ReadGraphics(DoorState& s, const std::string& v) {
  s.graphicsText = v;
  s.colorEnabled = v == "0" ? 0 : -1;
}

std::string WriteSystemName(const DoorState& s) { return Trim(s.systemName); }
// Lines 11 and 12 keep the sign blank of a non-negative number.
std::string WriteSecurityLevel(const DoorState& s) { return NumberLineWithBlank(s.securityLevel); }
std::string WriteMinutesLeft(const DoorState& s) { return NumberLineWithBlank(s.minutesLeft); }

using S = DoorState;

// Rows in the order they are applied: line 5 comes before line 4, so that
// COM0 wins over the speed of line 5.
// clang-format off
constexpr LineRule kLines[] = {
    {.line = 1, .read = ReadText<&S::systemName>, .write = WriteSystemName},
    {.line = 2, .read = ReadText<&S::dorinfoSysopFirst>, .write = WriteText<&S::dorinfoSysopFirst>},
    {.line = 3, .read = ReadText<&S::dorinfoSysopLast>, .write = WriteText<&S::dorinfoSysopLast>},
    {.line = 5, .read = ReadSpeedLine, .write = WriteText<&S::baudRateLine>},
    {.line = 4, .read = ReadPort, .write = WritePort},
    {.line = 6, .read = ReadText<&S::recordLockingText>, .write = WriteText<&S::recordLockingText>},
    {.line = 7, .read = ReadText<&S::firstName>, .write = WriteText<&S::firstName>},
    {.line = 8, .read = ReadText<&S::lastName>, .write = WriteText<&S::lastName>},
    {.line = 9, .read = ReadText<&S::callerCity>, .write = WriteText<&S::callerCity>},
    {.line = 10, .read = ReadGraphics, .write = WriteText<&S::graphicsText>},
    {.line = 11, .read = ReadInteger<&S::securityLevel>, .write = WriteSecurityLevel},
    {.line = 12, .read = ReadInteger<&S::minutesLeftAtStart>, .write = WriteMinutesLeft},
    {.line = 13, .read = ReadText<&S::dorinfoLine13>, .write = WriteText<&S::dorinfoLine13>,
     .writeOnlyWithText = true},
};
// clang-format on

void AfterTable(Door& door, std::vector<std::string>& /*lines*/, const std::string& path) {
  DoorState& s = door.state;
  // WWIV and others leave line 8 empty and put the whole name on line 7.
  s.callerName = s.lastName.empty() ? s.firstName : s.firstName + " " + s.lastName;
  // The x of DORINFOx.DEF; a letter or 0 gives node 1.
  s.nodeNumber = std::max<int16_t>(Number16(Mid(Right(path, 12), 8, 1)), 1);
  s.localDisplay = -1;
  s.lockedBaudRate = s.baudRate;
  s.logonTimeText = HoursMinutesText(door);
  s.logonMinute = MinuteOfText(s.logonTimeText);
  s.timesOn = 1;
  s.lastCallDate = "01-01-80";
}

}  // namespace

constexpr LineFormat kDorinfoFormat{.kind = DorinfoDef,
                                    .label = 2300,
                                    .lineCount = kDorinfoLines,
                                    .missing = MissingLines::Empty,
                                    .minimumSize = 12,
                                    .tooShortForeground = kLightRed,
                                    .rules = kLines,
                                    .after = AfterTable};

void ReadDorinfoDef(Door& door, const std::string& path) {
  ReadLineFormat(door, path, kDorinfoFormat);
}

void WriteDorinfoDef(Door& door) {
  Labelled(3300, [&] {
    std::vector<std::string> lines = WriteLines(door.state, kLines, kDorinfoLines);
    Labelled(3310, [&] { ReplaceTextFile(door.state.dropFilePath, lines); });
  });
}

}  // namespace lintel
