// SFDOORS.DAT reader and write-back, line by line from one table.
//
// Error labels: 2400 ReadSfdoorsDat, 2410 reading the lines, 2420 filling
// the fields; 3400 WriteSfdoorsDat, 3410 replacing the file.
#include "dropfile/sfdoors.h"

#include <string>

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "dropfile/text_rules.h"

namespace lintel {
namespace {

// Turns the lines of SFDOORS.DAT into the door's state and the state back into lines. Each row of
// kLines ties a line number to the function that reads it and the one that writes it, so both
// directions follow one table. ReadSfdoorsDat hands that table to ReadLineFormat, with Defaults
// run before the lines; WriteSfdoorsDat builds the lines from the state and replaces the file. The
// small functions before the table serve lines whose text is not simply a field's value.
constexpr int16_t kSfdoorsLines = 32;

void ReadSpeed(DoorState& s, const std::string& v) {
  // A speed whose number is 0 marks a local call; otherwise the text is kept as it stands, so
  // "2400" stays "2400".
  s.baudRate = ParseNumber(v) != 0.0 ? v : "LOCAL";
}
// Undoes ReadSpeed: "LOCAL" goes back to the file as "0".
std::string WriteSpeed(const DoorState& s) { return s.baudRate == "LOCAL" ? "0" : s.baudRate; }

void ReadAnsi(DoorState& s, const std::string& v) {
  s.sfdoorsAnsiText = v;
  if (UpperCase(v) == "TRUE") {
    s.ansiDetected = -1;
    s.colorEnabled = -1;
  }
}

// Only the text of the logon time comes from the file; the minutes used
// count from the door's start.
void ReadLogonSecond(DoorState& s, const std::string& v) {
  s.logonSecond = Number32(v);
  // Hours and minutes are not padded and odd seconds are dropped: 45000 gives "12:30" and 32700
  // gives "9:5".
  s.logonTimeText =
      std::to_string(s.logonSecond / 3600) + ":" + std::to_string(s.logonSecond % 3600 / 60);
}

void ReadErrorCorrecting(DoorState& s, const std::string& v) {
  // Other text leaves errorCorrecting as it was; it does not set it to 0.
  if (UpperCase(v) == "TRUE") s.errorCorrecting = 1;
}
std::string WriteErrorCorrecting(const DoorState& s) {
  return s.errorCorrecting == 1 ? "TRUE" : "FALSE";
}

std::string WriteZero(const DoorState&) { return "0"; }

using S = DoorState;

// clang-format off
constexpr LineRule kLines[] = {
    {.line = 1, .read = ReadInteger<&S::userRecordNumber>, .write = WriteDigits<&S::userRecordNumber>},
    {.line = 2, .read = ReadText<&S::callerName>, .write = WriteText<&S::callerName>},
    {.line = 3, .read = ReadText<&S::password>, .write = WriteText<&S::password>},
    {.line = 4, .read = ReadText<&S::firstName>, .write = WriteText<&S::firstName>},
    {.line = 5, .read = ReadSpeed, .write = WriteSpeed},
    {.line = 6, .read = ReadInteger<&S::comPort>, .write = WriteDigits<&S::comPort>},
    {.line = 7, .read = ReadInteger<&S::minutesLeftAtStart>, .write = WriteDigits<&S::minutesLeft>},
    {.line = 8, .read = ReadInteger<&S::sfdoorsLine8>, .write = WriteDigits<&S::sfdoorsLine8>},
    {.line = 9, .read = ReadText<&S::sfdoorsLine9>, .write = WriteText<&S::sfdoorsLine9>},
    {.line = 10, .read = ReadAnsi, .write = WriteText<&S::sfdoorsAnsiText>},
    {.line = 11, .read = ReadInteger<&S::securityLevel>, .write = WriteDigits<&S::securityLevel>},
    {.line = 12, .read = ReadInteger<&S::totalUploads>, .write = WriteDigits<&S::totalUploads>},
    {.line = 13, .read = ReadInteger<&S::totalDownloads>, .write = WriteDigits<&S::totalDownloads>},
    {.line = 14, .read = ReadInteger<&S::timeAllowedToday>, .write = WriteDigits<&S::timeAllowedToday>},
    {.line = 15, .read = ReadLogonSecond, .write = WriteDigits<&S::logonSecond>},
    {.line = 16, .read = ReadInteger<&S::sfdoorsLine16>, .write = WriteDigits<&S::sfdoorsLine16>},
    {.line = 17, .read = ReadText<&S::sfdoorsLine17>, .write = WriteText<&S::sfdoorsLine17>},
    {.line = 18, .read = ReadText<&S::sfdoorsLine18>, .write = WriteText<&S::sfdoorsLine18>},
    {.line = 19, .read = ReadText<&S::sfdoorsLine19>, .write = WriteText<&S::sfdoorsLine19>},
    {.line = 20, .read = ReadText<&S::sfdoorsLine20>, .write = WriteText<&S::sfdoorsLine20>},
    {.line = 21, .read = ReadErrorCorrecting, .write = WriteErrorCorrecting},
    {.line = 22, .read = ReadText<&S::sfdoorsLine22>, .write = WriteText<&S::sfdoorsLine22>},
    {.line = 23, .read = ReadText<&S::sfdoorsLine23>, .write = WriteText<&S::sfdoorsLine23>},
    {.line = 24, .read = ReadInteger<&S::nodeNumber>, .write = WriteDigits<&S::nodeNumber>},
    {.line = 25, .read = ReadInteger<&S::sfdoorsLine25>, .write = WriteDigits<&S::sfdoorsLine25>},
    {.line = 26, .read = ReadInteger<&S::filesDownloadedToday>, .write = WriteDigits<&S::filesDownloadedToday>},
    {.line = 27, .read = nullptr, .write = WriteZero},
    {.line = 28, .read = ReadInteger<&S::downloadKToday>, .write = WriteDigits<&S::downloadKToday>},
    {.line = 29, .read = ReadInteger<&S::totalUploadK>, .write = WriteDigits<&S::totalUploadK>},
    {.line = 30, .read = ReadInteger<&S::totalDownloadK>, .write = WriteDigits<&S::totalDownloadK>},
    {.line = 31, .read = ReadText<&S::homePhone>, .write = WriteText<&S::homePhone>},
    {.line = 32, .read = ReadText<&S::callerCity>, .write = WriteText<&S::callerCity>},
};
// clang-format on

// Today's date and the time as the logon, which the file's lines may replace.
void Defaults(Door& door) {
  DoorState& s = door.state;
  const std::string date = door.clock.DateText();  // mm-dd-yyyy
  s.localDisplay = -1;
  // The first five characters and the last two of the date make mm-dd-yy, the form that the
  // PCBoard reader gives lastCallDate too.
  s.lastCallDate = Left(date, 5) + "-" + Right(date, 2);
  s.logonTimeText = HoursMinutesText(door);
  s.logonMinute = MinuteOfText(s.logonTimeText);
  s.timesOn = 1;
}

}  // namespace

constexpr LineFormat kSfdoorsFormat{.kind = SfdoorsDat,
                                    .label = 2400,
                                    .lineCount = kSfdoorsLines,
                                    .missing = MissingLines::Empty,
                                    .minimumSize = 0,
                                    .rules = kLines,
                                    .defaults = Defaults};

void ReadSfdoorsDat(Door& door, const std::string& path) {
  ReadLineFormat(door, path, kSfdoorsFormat);
}

void WriteSfdoorsDat(Door& door) {
  Labelled(3400, [&] {
    std::vector<std::string> lines = WriteLines(door.state, kLines, kSfdoorsLines);
    Labelled(3410, [&] { ReplaceTextFile(door.state.dropFilePath, lines); });
  });
}

}  // namespace lintel
