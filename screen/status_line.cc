// StatusUpdate and HelpLine.
// Both draw straight into the local screen at fixed cells, never through
// the console device, and leave the door's text window at rows 1-23.
#include "screen/status_line.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/base/time_figures.h"
#include "platform/console/text_screen.h"

namespace lintel {
namespace {

const uint8_t kStatusAttr = platform::MakeAttribute(0, 7);
const uint8_t kNodeAttr = platform::MakeAttribute(14, 4);
const uint8_t kSysopFlagAttr = platform::MakeAttribute(16, 7);

constexpr std::string_view kHelpKeysPcboard =
    "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   \x1b = Level-";
constexpr std::string_view kHelpKeysOther =
    " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level ";
constexpr std::string_view kHelpFunctionKeys =
    "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat";

// Text put at a row from a column on, in one attribute, remembering where it ended.
struct StatusPen {
  Door& door;
  int row = 24;
  int column = 1;
  uint8_t attr = kStatusAttr;

  void At(int r, int c) {
    row = r;
    column = c;
  }
  void Put(std::string_view text) {
    door.local.PutText(row, column, attr, text);
    column += static_cast<int>(text.size());
  }
};

// An integer right-aligned in the width of a "#" mask, with thousands
// commas when the mask has one; a wider value keeps all its digits.
std::string Masked(int32_t value, std::string_view mask) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -static_cast<int64_t>(value) : value);
  if (mask.find(',') != std::string_view::npos) {
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  }
  if (negative) digits.insert(0, "-");
  if (digits.size() < mask.size()) digits.insert(0, mask.size() - digits.size(), ' ');
  return digits;
}

std::string NodeText(int16_t nodeNumber) {
  return Digits(nodeNumber) + (nodeNumber < 10 ? " " : "");
}

std::string TimesOnText(int16_t timesOn) {
  if (timesOn > 9999) return Masked(timesOn, "##,###");
  if (timesOn > 999) return Masked(timesOn, "#,###");
  if (timesOn > 99) return Masked(timesOn, "###");
  if (timesOn > 9) return Masked(timesOn, "##");
  return FormatNumber(static_cast<int32_t>(timesOn)) + " ";
}

const char* YesNo(int16_t flag) { return flag == -1 ? "Y" : "N"; }

// Minutes go in columns 70-73 when they need four digits, else 71-73.
void PutMinutes(Door& door, int row, int16_t minutes) {
  if (minutes > 999) {
    door.local.PutText(row, 70, kStatusAttr, Masked(minutes, "####"));
  } else {
    door.local.PutText(row, 71, kStatusAttr, Masked(minutes, "###"));
  }
}

void PutCursorBack(Door& door) {
  door.local.SetCursor(std::clamp<int>(door.state.cursorRow, 1, 23),
                       std::clamp<int>(door.state.cursorColumn, 1, 80));
}

void DrawTopStatusRow(Door& door) {
  const DoorState& s = door.state;
  StatusPen pen{door};
  pen.attr = kNodeAttr;
  pen.Put(NodeText(s.nodeNumber));
  pen.attr = kStatusAttr;
  pen.Put("(" + s.baudRate + (s.localMode == 0 && s.errorCorrecting != 0 ? "E" : "") + ") ");
  pen.Put(s.callerName);

  // The program name is centred unless a long caller name reaches past
  // that column; then it follows the name after two blank columns.
  const std::string program = s.programName + s.programVersion;
  int x = (79 - static_cast<int>(program.size())) / 2;
  if (pen.column > x) x = pen.column + 2;
  pen.At(24, x);
  pen.Put(program);

  PutMinutes(door, 24, s.minutesUsed);
  if (s.dropFileKind == PcboardSys || s.dropFileKind == UsersSys) {
    door.local.PutText(24, 74, kSysopFlagAttr, s.sysopFlagText);
  }
  door.local.PutText(24, 75, kStatusAttr, s.logonTimeText);
}

void DrawBottomStatusRow(Door& door) {
  const DoorState& s = door.state;
  StatusPen pen{door};
  pen.At(25, 1);
  pen.Put(s.ansiDetected == -1 ? "G" : "A");
  pen.At(25, 3);
  pen.Put("(" + s.lastCallDate + ")  ");
  pen.At(25, 15);
  // No field is tied to this number; the caller's minutes allowed today is
  // the figure a sysop looks for here (0 where the drop file has none).
  pen.Put("Sec(" + Digits(s.timeAllowedToday) + ")=" + Digits(s.securityLevel));
  pen.At(25, 27);
  pen.Put("Times On=" + TimesOnText(s.timesOn));
  pen.Put("  Up:Dn=" + Digits(s.totalUploads) + ":" + Digits(s.totalDownloads));
  pen.At(25, 60);
  pen.Put("HOME=Help");
  PutMinutes(door, 25, s.minutesLeft);
  door.local.PutText(25, 75, kStatusAttr, HoursMinutesText(door));
}

void DrawStatus(Door& door, int16_t mode) {
  door.local.SetWindow(1, 25);
  if (door.state.helpLineShown != 0) {
    door.state.helpLineShown = 0;
    mode = kStatusBothLines;
    BlankStatusRows(door);
  }
  if (mode == kStatusTimesOnly) {
    PutMinutes(door, 24, door.state.minutesUsed);
    PutMinutes(door, 25, door.state.minutesLeft);
    door.local.PutText(25, 75, kStatusAttr, HoursMinutesText(door));
  } else {
    DrawTopStatusRow(door);
    DrawBottomStatusRow(door);
  }
  PutCursorBack(door);
}

void ShowHelp(Door& door) {
  const DoorState& s = door.state;
  door.local.SetWindow(1, 25);
  BlankStatusRows(door);
  StatusPen pen{door};
  pen.attr = kNodeAttr;
  pen.Put(NodeText(s.nodeNumber));
  pen.attr = kStatusAttr;
  const bool pcboard = s.dropFileKind == PcboardSys || s.dropFileKind == UsersSys;
  pen.Put(pcboard ? kHelpKeysPcboard : kHelpKeysOther);
  door.local.PutText(25, 1, kStatusAttr, kHelpFunctionKeys);
  door.local.PutText(25, 12, kStatusAttr, YesNo(s.printerOn));
  door.local.PutText(25, 24, kStatusAttr, YesNo(s.pageBell));
  door.local.PutText(25, 47, kStatusAttr, YesNo(s.callerAlarm));
  door.local.SetWindow(1, 23);
  door.local.SetColour(7, 0);
  door.state.cursorRow = std::min<int16_t>(door.state.cursorRow, 23);
  PutCursorBack(door);
  door.local.SetCursorVisible(true);
}

void HideHelp(Door& door) {
  door.local.SetWindow(1, 25);
  BlankStatusRows(door);
  door.local.SetWindow(1, 23);
  PutCursorBack(door);
  door.local.SetCursorVisible(true);
  StatusUpdate(door, kStatusBothLines);
}

}  // namespace

void BlankStatusRows(Door& door) {
  const std::string blanks(platform::kScreenColumns, ' ');
  door.local.PutText(24, 1, kStatusAttr, blanks);
  door.local.PutText(25, 1, kStatusAttr, blanks);
}

void StatusUpdate(Door& door, int16_t mode) {
  Labelled(1300, [&] {
    RecomputeTimeFigures(door);
    if (door.state.localDisplay == -1) DrawStatus(door, mode);
    door.local.SetWindow(1, 23);
    door.local.SetColour(7, 0);
  });
}

void HelpLine(Door& door) {
  Labelled(1350, [&] {
    DoorState& s = door.state;
    if (s.helpLineShown == 0) {
      s.helpLineShown = 1;
      if (s.localDisplay == -1) ShowHelp(door);
    } else if (s.helpLineShown == 1) {
      s.helpLineShown = 0;
      if (s.localDisplay == -1) HideHelp(door);
    }
  });
}

}  // namespace lintel
