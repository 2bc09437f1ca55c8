// CHAIN.TXT reader, line by line from one table; the format has no write-back.
//
// Error labels: 2500 ReadChainTxt, 2510 reading the lines, 2520 filling the fields.
#include "dropfile/chaintxt.h"

#include <string>

#include "door/base/door_error.h"
#include "dropfile/text_rules.h"

namespace lintel {
namespace {

// Matches the highest line in the table. A rule for a later line needs this raised as well.
constexpr int16_t kChainLines = 29;

// Only turns colour on. A line without a "1" leaves colorEnabled as it was, unlike the
// CALLINFO.BBS reader, which sets it either way.
void ReadAnsiFlag(DoorState& s, const std::string& v) {
  if (Contains(v, "1")) s.colorEnabled = -1;
}

// The division comes before the narrowing, so only the minutes have to fit 16 bits: 36000 seconds
// become 600 minutes. Part minutes are dropped, so 3599 seconds give 59 and anything under 60
// gives 0.
void ReadSecondsLeft(DoorState& s, const std::string& v) {
  s.minutesLeftAtStart = Clamp16(Number32(v) / 60);
}

// Rounds down in the same way, so 119 seconds used count as 1 minute.
void ReadSecondsUsed(DoorState& s, const std::string& v) {
  s.minutesUsed = Clamp16(Number32(v) / 60);
}

void ReadSpeed(DoorState& s, const std::string& v) {
  s.baudRateLine = v;
  s.baudRate = Contains(v, "KB") ? "LOCAL" : v;
}

using S = DoorState;

// Lines not listed are not used.
constexpr LineRule kLines[] = {
    {.line = 1, .read = ReadInteger<&S::userRecordNumber>, .write = nullptr},
    {.line = 2, .read = ReadText<&S::callerAlias>, .write = nullptr},
    {.line = 3, .read = ReadText<&S::callerName>, .write = nullptr},
    {.line = 8, .read = ReadText<&S::lastCallDate>, .write = nullptr},
    {.line = 10, .read = ReadInteger<&S::screenLines>, .write = nullptr},
    {.line = 11, .read = ReadInteger<&S::securityLevel>, .write = nullptr},
    {.line = 14, .read = ReadAnsiFlag, .write = nullptr},
    {.line = 16, .read = ReadSecondsLeft, .write = nullptr},
    {.line = 20, .read = ReadSpeed, .write = nullptr},
    {.line = 21, .read = ReadInteger<&S::comPort>, .write = nullptr},
    {.line = 22, .read = ReadText<&S::systemName>, .write = nullptr},
    {.line = 24, .read = ReadInteger<&S::logonSecond>, .write = nullptr},
    {.line = 25, .read = ReadSecondsUsed, .write = nullptr},
    {.line = 26, .read = ReadInteger<&S::totalUploadK>, .write = nullptr},
    {.line = 27, .read = ReadInteger<&S::totalUploads>, .write = nullptr},
    {.line = 28, .read = ReadInteger<&S::totalDownloadK>, .write = nullptr},
    {.line = 29, .read = ReadInteger<&S::totalDownloads>, .write = nullptr},
};

void AfterTable(Door& door, std::vector<std::string>& /*lines*/, const std::string& /*path*/) {
  door.state.localDisplay = -1;
  // No rule supplies a node number, so every CHAIN.TXT call runs as node 1.
  door.state.nodeNumber = 1;
}

}  // namespace

// Sets no check function, so unlike BBSDEV.DRP nothing in this file tests the lines before the
// fields are filled.
constexpr LineFormat kChainFormat{.kind = ChainTxt,
                                  .label = 2500,
                                  .lineCount = kChainLines,
                                  .missing = MissingLines::Empty,
                                  .minimumSize = 0,
                                  .rules = kLines,
                                  .after = AfterTable};

void ReadChainTxt(Door& door, const std::string& path) { ReadLineFormat(door, path, kChainFormat); }

}  // namespace lintel
