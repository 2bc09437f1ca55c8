// CALLINFO.BBS reader and write-back, line by line from one table.
//
// Error labels: 2200 ReadCallinfoBbs, 2210 reading the lines, 2220 filling
// the fields; 3200 WriteCallinfoBbs, 3210 replacing the file.
#include "dropfile/callinfo.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "door/base/door_error.h"
#include "dropfile/text_rules.h"

namespace lintel {
namespace {

// Used for both reading and writing. The table has a rule with a writer for each line from 1 to
// 36, so the file can be rebuilt from the state alone; a line added here needs a rule too.
constexpr int16_t kCallinfoLines = 36;

// The speed codes of line 2.
struct SpeedCode {
  std::string_view code;
  // The text that baudRate holds while the door runs; "LOCAL" stands in the same field as the real
  // speeds.
  std::string_view speed;
};
constexpr SpeedCode kSpeedCodes[] = {
    {.code = "0", .speed = "2400"},  {.code = "1", .speed = "300"},
    {.code = "2", .speed = "1200"},  {.code = "3", .speed = "9600"},
    {.code = "4", .speed = "19200"}, {.code = "5", .speed = "LOCAL"},
};

// The raw text is stored first and replaced only on a match, so "3" becomes "9600" while an
// unlisted "7" stays "7". The comparison uses v, not the field just changed, so a speed put there
// is never looked up as a code.
void ReadSpeedCode(DoorState& s, const std::string& v) {
  s.baudRate = v;
  for (const SpeedCode& c : kSpeedCodes) {
    if (v == c.code) s.baudRate = std::string(c.speed);
  }
}

// A speed without a code is written as its text, so line 2 still holds the
// speed and the lines after it keep their numbers.
std::string WriteSpeedCode(const DoorState& s) {
  for (const SpeedCode& c : kSpeedCodes) {
    if (s.baudRate == c.speed) return std::string(c.code);
  }
  return s.baudRate;
}

void ReadGraphics(DoorState& s, const std::string& v) {
  s.graphicsText = v;
  s.colorEnabled = v == "COLOR" ? -1 : 0;
}

// One line feeds three fields. The whole stamp is kept for the write-back, its first five
// characters are trimmed to give the time, and the minute is worked out from that trimmed text, so
// the order of the steps matters.
void ReadLogonStamp(DoorState& s, const std::string& v) {
  s.logonStampText = v;
  s.logonTimeText = Trim(Left(v, 5));
  s.logonMinute = MinuteOfText(s.logonTimeText);
}

void ReadLastCall(DoorState& s, const std::string& v) {
  s.callinfoLine18 = v;
  s.lastCallDate = Left(v, 8);
  for (char& c : s.lastCallDate) {
    if (c == '/') c = '-';
  }
}

void ReadLocalRemote(DoorState& s, const std::string& v) {
  s.localRemoteText = v;
  if (UpperCase(v) == "LOCAL") s.baudRate = "LOCAL";
}

void ReadPort(DoorState& s, const std::string& v) {
  s.comPortText = v;
  s.comPort = 0;
  for (int16_t n = 1; n <= 4; ++n) {
    std::string name = "COM" + std::to_string(n);
    if (v == name || v == name + ":") s.comPort = n;
  }
  if (s.comPort == 0) s.baudRate = "LOCAL";
}

// An empty line keeps the connection type already in the state. The error-correcting flag is only
// ever set here, not cleared.
void ReadConnection(DoorState& s, const std::string& v) {
  if (v.empty()) return;
  s.connectionType = v;
  if (Contains(v, "MNP")) s.errorCorrecting = -1;
}

void ReadNode(DoorState& s, const std::string& v) {
  s.nodeNumber = 1;
  if (!v.empty()) s.nodeNumber = std::max<int16_t>(Number16(v), 1);
}

using S = DoorState;

// clang-format off
constexpr LineRule kLines[] = {
    {.line = 1, .read = ReadText<&S::callerName>, .write = WriteText<&S::callerName>},
    {.line = 2, .read = ReadSpeedCode, .write = WriteSpeedCode},
    {.line = 3, .read = ReadText<&S::callerCity>, .write = WriteText<&S::callerCity>},
    {.line = 4, .read = ReadInteger<&S::securityLevel>, .write = WriteDigits<&S::securityLevel>},
    {.line = 5, .read = ReadInteger<&S::minutesLeftAtStart>, .write = WriteDigits<&S::minutesLeft>},
    {.line = 6, .read = ReadGraphics, .write = WriteText<&S::graphicsText>},
    {.line = 7, .read = ReadText<&S::password>, .write = WriteText<&S::password>},
    {.line = 8, .read = ReadInteger<&S::userRecordNumber>, .write = WriteDigits<&S::userRecordNumber>},
    {.line = 9, .read = ReadInteger<&S::minutesUsed>, .write = WriteDigits<&S::minutesUsed>},
    {.line = 10, .read = ReadText<&S::callinfoLine10>, .write = WriteText<&S::callinfoLine10>},
    {.line = 11, .read = ReadLogonStamp, .write = WriteText<&S::logonStampText>},
    {.line = 12, .read = ReadText<&S::conferences>, .write = WriteText<&S::conferences>},
    {.line = 13, .read = ReadInteger<&S::filesDownloadedToday>, .write = WriteDigits<&S::filesDownloadedToday>},
    {.line = 14, .read = ReadInteger<&S::maxDailyDownloadK>, .write = WriteDigits<&S::maxDailyDownloadK>},
    {.line = 15, .read = ReadInteger<&S::downloadKToday>, .write = WriteDigits<&S::downloadKToday>},
    {.line = 16, .read = ReadInteger<&S::callinfoLine16>, .write = WriteDigits<&S::callinfoLine16>},
    {.line = 17, .read = ReadText<&S::homePhone>, .write = WriteText<&S::homePhone>},
    {.line = 18, .read = ReadLastCall, .write = WriteText<&S::callinfoLine18>},
    {.line = 19, .read = ReadText<&S::expertMode>, .write = WriteText<&S::expertMode>},
    {.line = 20, .read = ReadText<&S::defaultProtocol>, .write = WriteText<&S::defaultProtocol>},
    {.line = 21, .read = ReadText<&S::lastNewFilesDate>, .write = WriteText<&S::lastNewFilesDate>},
    {.line = 22, .read = ReadInteger<&S::timesOn>, .write = WriteDigits<&S::timesOn>},
    {.line = 23, .read = ReadInteger<&S::screenLines>, .write = WriteDigits<&S::screenLines>},
    {.line = 24, .read = ReadText<&S::callinfoLine24>, .write = WriteText<&S::callinfoLine24>},
    {.line = 25, .read = ReadInteger<&S::totalUploads>, .write = WriteDigits<&S::totalUploads>},
    {.line = 26, .read = ReadInteger<&S::totalDownloads>, .write = WriteDigits<&S::totalDownloads>},
    {.line = 27, .read = ReadText<&S::callinfoLine27>, .write = WriteText<&S::callinfoLine27>},
    {.line = 28, .read = ReadLocalRemote, .write = WriteText<&S::localRemoteText>},
    {.line = 29, .read = ReadPort, .write = WriteText<&S::comPortText>},
    {.line = 30, .read = ReadText<&S::birthDate>, .write = WriteText<&S::birthDate>},
    {.line = 31, .read = ReadTextIfAny<&S::lockedBaudRate>, .write = WriteText<&S::lockedBaudRate>},
    {.line = 32, .read = ReadTextIfAny<&S::callinfoLine32>, .write = WriteText<&S::callinfoLine32>},
    {.line = 33, .read = ReadConnection, .write = WriteText<&S::connectionType>},
    {.line = 34, .read = ReadTextIfAny<&S::callinfoLine34>, .write = WriteText<&S::callinfoLine34>},
    {.line = 35, .read = ReadNode, .write = WriteDigits<&S::nodeNumber>},
    {.line = 36, .read = ReadTextIfAny<&S::callinfoLine36>, .write = WriteText<&S::callinfoLine36>},
};
// clang-format on

void AfterTable(Door& door, std::vector<std::string>& /*lines*/, const std::string& /*path*/) {
  // No rule in the table sets the local display, so it is turned on here; -1 is the value
  // ToggleLocalDisplay takes as on.
  door.state.localDisplay = -1;
}

}  // namespace

// The extern declaration in the header gives this object external linkage. Without it a constexpr
// object would be private to this file, and others could not link to it.
constexpr LineFormat kCallinfoFormat{.kind = CallinfoBbs,
                                     .label = 2200,
                                     .lineCount = kCallinfoLines,
                                     .missing = MissingLines::Empty,
                                     .minimumSize = 12,
                                     .tooShortForeground = kLightRed,
                                     .tooShortPauseMs = 3000,
                                     .rules = kLines,
                                     .after = AfterTable};

void ReadCallinfoBbs(Door& door, const std::string& path) {
  ReadLineFormat(door, path, kCallinfoFormat);
}

void WriteCallinfoBbs(Door& door) {
  Labelled(3200, [&] {
    std::vector<std::string> lines = WriteLines(door.state, kLines, kCallinfoLines);
    Labelled(3210, [&] { ReplaceTextFile(door.state.dropFilePath, lines); });
  });
}

}  // namespace lintel
