// DOOR.SYS reader and write-back, line by line from one table.
//
// Error labels: 2100 ReadDoorSys, 2110 reading the lines, 2120 filling the
// fields; 3100 WriteDoorSys, 3110 replacing the file.
#include "dropfile/doorsys.h"

#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "dropfile/text_rules.h"

namespace lintel {
namespace {

// Fills the door state from the 52 lines of DOOR.SYS and later builds those lines again from the
// state. ReadDoorSys hands the format to ReadLineFormat, which applies the table's read functions
// and then lets KeepLines store the raw lines. WriteDoorSys runs the same table's write functions
// and replaces the file; WriteKeptDigits looks back at the stored lines, so the read must come
// first. Some lines keep their text beside a derived value, as comPortText beside comPort, and go
// back from the text.
constexpr int16_t kDoorSysLines = 52;

// The match is exact, in capitals and with the colon: "COM2:" gives port 2, while "COM2" or
// "COM5:" leaves 0 and so a LOCAL speed.
void ReadPort(DoorState& s, const std::string& v) {
  static constexpr std::array<const char*, 4> kPorts{"COM1:", "COM2:", "COM3:", "COM4:"};
  s.comPortText = v;
  s.comPort = 0;
  for (size_t i = 0; i < kPorts.size(); ++i) {
    if (v == kPorts[i]) s.comPort = static_cast<int16_t>(i + 1);
  }
  // Any other port is a call at the BBS's own keyboard.
  if (s.comPort == 0) s.baudRate = "LOCAL";
}

void ReadSpeed(DoorState& s, const std::string& v) {
  s.doorSysBaudText = v;
  s.baudRate = v;
}

void ReadDataBits(DoorState& s, const std::string& v) {
  s.dataBitsLine = v;
  s.dataBits = Number16(v);
}

void ReadLastCallDate(DoorState& s, const std::string& v) {
  s.lastCallDate = Left(v, 2) + "-" + Mid(v, 4, 2) + "-" + Right(v, 2);
}

void ReadGraphics(DoorState& s, const std::string& v) {
  s.graphicsText = v;
  s.colorEnabled = v == "GR" ? -1 : 0;
}

// This flag is 1 or 0, unlike the -1 or 0 of colorEnabled, and WriteErrorCorrecting tests for
// exactly 1. Any text but a capital Y, an empty line included, is stored as 0 and goes back as N.
void ReadErrorCorrecting(DoorState& s, const std::string& v) {
  s.errorCorrecting = v == "Y" ? 1 : 0;
}
std::string WriteErrorCorrecting(const DoorState& s) { return s.errorCorrecting == 1 ? "Y" : "N"; }

// The minute is worked out once, here; code that changes logonTimeText later must set logonMinute
// too.
void ReadLogonTime(DoorState& s, const std::string& v) {
  s.logonTimeText = v;
  s.logonMinute = MinuteOfText(v);
}

// The line was trimmed when it was read, so a leading blank can only come from a value set later.
std::string WriteConferenceExited(const DoorState& s) { return TrimLeft(s.conferenceExited); }

// A number too large for its field (a BBS writes 32768 where the field has
// 16 bits) is written back as it was read, unless the door changed it.
template <auto Field, int16_t Line>
std::string WriteKeptDigits(const DoorState& s) {
  using T = std::remove_cvref_t<decltype(s.*Field)>;
  // Lines count from 1, the vector from 0. If the vector is too short to hold the line, the
  // field's own digits are written.
  const size_t index = static_cast<size_t>(Line - 1);
  if (index < s.doorSysLines.size()) {
    const std::string& read = s.doorSysLines[index];
    // Rounded before the range test, so that 32767.4 counts as 32767 and fits 16 bits, while 32768
    // does not. A double holds every 32-bit whole number exactly, so the limits compare exactly.
    const double value = std::nearbyint(ParseNumber(read));
    const bool fits =
        value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
    // Converts the old text again at the field's width. If the field still equals the result,
    // "32768" goes back as "32768"; if the door has set another number, that number is written.
    const T asRead =
        sizeof(T) == 2 ? static_cast<T>(Number16(read)) : static_cast<T>(Number32(read));
    if (!fits && asRead == s.*Field) return read;
  }
  return NumberLine(s.*Field);
}

using S = DoorState;

// Rows in the order they are applied: line 2 comes before line 1, so that a
// port other than COM1: to COM4: can still turn the speed into LOCAL.
// clang-format off
constexpr LineRule kLines[] = {
    {.line = 2, .read = ReadSpeed, .write = WriteText<&S::doorSysBaudText>},
    {.line = 1, .read = ReadPort, .write = WriteText<&S::comPortText>},
    {.line = 3, .read = ReadDataBits, .write = WriteKeptDigits<&S::dataBits, 3>},
    {.line = 4, .read = ReadInteger<&S::nodeNumber>, .write = WriteKeptDigits<&S::nodeNumber, 4>},
    {.line = 5, .read = ReadText<&S::lockedBaudRate>, .write = WriteText<&S::lockedBaudRate>},
    {.line = 6, .read = ReadYesFlag<&S::localDisplay>, .write = WriteYesFlag<&S::localDisplay>},
    {.line = 7, .read = ReadYesFlag<&S::printerOn>, .write = WriteYesFlag<&S::printerOn>},
    {.line = 8, .read = ReadYesFlag<&S::pageBell>, .write = WriteYesFlag<&S::pageBell>},
    {.line = 9, .read = ReadYesFlag<&S::callerAlarm>, .write = WriteYesFlag<&S::callerAlarm>},
    {.line = 10, .read = ReadText<&S::callerName>, .write = WriteText<&S::callerName>},
    {.line = 11, .read = ReadText<&S::callerCity>, .write = WriteText<&S::callerCity>},
    {.line = 12, .read = ReadText<&S::homePhone>, .write = WriteText<&S::homePhone>},
    {.line = 13, .read = ReadText<&S::dataPhone>, .write = WriteText<&S::dataPhone>},
    {.line = 14, .read = ReadText<&S::password>, .write = WriteText<&S::password>},
    {.line = 15, .read = ReadInteger<&S::securityLevel>, .write = WriteDigits<&S::securityLevel>},
    {.line = 16, .read = ReadInteger<&S::timesOn>, .write = WriteKeptDigits<&S::timesOn, 16>},
    {.line = 17, .read = ReadLastCallDate, .write = WriteText<&S::lastCallDate>},
    {.line = 18, .read = ReadText<&S::secondsLeftText>, .write = WriteText<&S::secondsLeftText>},
    {.line = 19, .read = ReadInteger<&S::minutesLeftAtStart>, .write = WriteDigits<&S::minutesLeft>},
    {.line = 20, .read = ReadGraphics, .write = WriteText<&S::graphicsText>},
    {.line = 21, .read = ReadInteger<&S::screenLines>, .write = WriteKeptDigits<&S::screenLines, 21>},
    {.line = 22, .read = ReadText<&S::expertMode>, .write = WriteText<&S::expertMode>},
    {.line = 23, .read = ReadText<&S::conferences>, .write = WriteText<&S::conferences>},
    {.line = 24, .read = ReadText<&S::conferenceExited>, .write = WriteConferenceExited},
    {.line = 25, .read = ReadText<&S::expirationDate>, .write = WriteText<&S::expirationDate>},
    {.line = 26, .read = ReadInteger<&S::userRecordNumber>, .write = WriteKeptDigits<&S::userRecordNumber, 26>},
    {.line = 27, .read = ReadText<&S::defaultProtocol>, .write = WriteText<&S::defaultProtocol>},
    {.line = 28, .read = ReadInteger<&S::totalUploads>, .write = WriteKeptDigits<&S::totalUploads, 28>},
    {.line = 29, .read = ReadInteger<&S::totalDownloads>, .write = WriteKeptDigits<&S::totalDownloads, 29>},
    {.line = 30, .read = ReadInteger<&S::downloadKToday>, .write = WriteKeptDigits<&S::downloadKToday, 30>},
    {.line = 31, .read = ReadInteger<&S::maxDailyDownloadK>, .write = WriteKeptDigits<&S::maxDailyDownloadK, 31>},
    {.line = 32, .read = ReadText<&S::birthDate>, .write = WriteText<&S::birthDate>},
    {.line = 33, .read = ReadText<&S::mainDirectory>, .write = WriteText<&S::mainDirectory>},
    {.line = 34, .read = ReadText<&S::genDirectory>, .write = WriteText<&S::genDirectory>},
    {.line = 35, .read = ReadText<&S::doorSysSysopName>, .write = WriteText<&S::doorSysSysopName>},
    {.line = 36, .read = ReadText<&S::callerAlias>, .write = WriteText<&S::callerAlias>},
    {.line = 37, .read = ReadText<&S::eventTime>, .write = WriteText<&S::eventTime>},
    {.line = 38, .read = ReadErrorCorrecting, .write = WriteErrorCorrecting},
    {.line = 39, .read = ReadText<&S::ansiSupportText>, .write = WriteText<&S::ansiSupportText>},
    {.line = 40, .read = ReadText<&S::recordLockingText>, .write = WriteText<&S::recordLockingText>},
    {.line = 41, .read = ReadInteger<&S::defaultColor>, .write = WriteKeptDigits<&S::defaultColor, 41>},
    {.line = 42, .read = ReadInteger<&S::timeCreditMinutes>, .write = WriteKeptDigits<&S::timeCreditMinutes, 42>},
    {.line = 43, .read = ReadText<&S::lastNewFilesDate>, .write = WriteText<&S::lastNewFilesDate>},
    {.line = 44, .read = ReadLogonTime, .write = WriteText<&S::logonTimeText>},
    {.line = 45, .read = ReadText<&S::lastCallTime>, .write = WriteText<&S::lastCallTime>},
    {.line = 46, .read = ReadInteger<&S::maxDailyFiles>, .write = WriteKeptDigits<&S::maxDailyFiles, 46>},
    {.line = 47, .read = ReadInteger<&S::filesDownloadedToday>, .write = WriteKeptDigits<&S::filesDownloadedToday, 47>},
    {.line = 48, .read = ReadInteger<&S::totalUploadK>, .write = WriteKeptDigits<&S::totalUploadK, 48>},
    {.line = 49, .read = ReadInteger<&S::totalDownloadK>, .write = WriteKeptDigits<&S::totalDownloadK, 49>},
    {.line = 50, .read = ReadText<&S::userComment>, .write = WriteText<&S::userComment>},
    {.line = 51, .read = ReadInteger<&S::doorsOpened>, .write = WriteKeptDigits<&S::doorsOpened, 51>},
    {.line = 52, .read = ReadInteger<&S::messagesLeft>, .write = WriteKeptDigits<&S::messagesLeft, 52>},
};
// clang-format on

// The lines are kept whole: the write-back rewrites every one of them.
void KeepLines(Door& door, std::vector<std::string>& lines, const std::string& /*path*/) {
  // Moving is possible because this is the last step of ReadLineFormat, after the table has filled
  // the fields. WriteKeptDigits then finds line n at index n - 1.
  door.state.doorSysLines = std::move(lines);
}

}  // namespace

constexpr LineFormat kDoorSysFormat{
    .kind = DoorSys,
    .label = 2100,
    .lineCount = kDoorSysLines,
    .missing = MissingLines::Raise,
    .minimumSize = 12,
    // The short form of some BBS packages: the sysop chooses the other in the BBS.
    .pastEndAdvice = "; the door needs the 52-line DOOR.SYS (choose it in the BBS's door setup)",
    .rules = kLines,
    .after = KeepLines};

void ReadDoorSys(Door& door, const std::string& path) {
  ReadLineFormat(door, path, kDoorSysFormat);
}

void WriteDoorSys(Door& door, const std::string& path) {
  Labelled(3100, [&] {
    std::vector<std::string> lines = WriteLines(door.state, kLines, kDoorSysLines);
    Labelled(3110, [&] { ReplaceTextFile(path, lines); });
  });
}

}  // namespace lintel
