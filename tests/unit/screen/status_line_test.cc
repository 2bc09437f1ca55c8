// The sysop's status lines and key help on rows 24 and 25 of the local
// screen, and the time accounting behind them.
#include "screen/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "door/base/time_figures.h"
#include "platform/console/text_screen.h"
#include "screen/clear.h"
#include "tests/support/screen_test_support.h"

namespace lintel {
namespace {

using platform::MakeAttribute;
using testing::LocalText;
using testing::ScreenDoor;

// Checks what the status and help code leaves on an in-memory local screen and in the door's
// state. Cases start from a StatusDoor with a fixed clock, change a few state values, then call
// ClearScreen, StatusUpdate, HelpLine or RecomputeTimeFigures. ClearScreen doubles as the way to
// get a full status redraw, so many cases never call StatusUpdate themselves. Results are read
// back as text, attributes and cursor position from rows 24 and 25, or as minute counts from the
// state.
const uint8_t kBar = MakeAttribute(0, 7);

// A remote PCBoard caller at 10:15, in the door since 10:00, on since 09:50.
struct StatusDoor : ScreenDoor {
  // The clock stands at minute 615, so the default figures are 615 - 600 = 15 minutes in the door,
  // 615 - 590 = 25 used and 60 - 15 = 45 left. Expected texts further down depend on these values.
  StatusDoor() {
    clock.SetTime(10, 15, 0);
    state.localDisplay = -1;
    state.nodeNumber = 1;
    state.baudRate = "38400";
    state.errorCorrecting = 1;
    state.callerName = "John Doe";
    state.programName = "Beckon";
    state.programVersion = " v1.00";
    state.startMinute = 600;
    state.logonMinute = 590;
    state.logonTimeText = "09:50";
    state.minutesLeftAtStart = 60;
    state.dropFileKind = PcboardSys;
    state.sysopFlagText = "N";
    state.lastCallDate = "12-19-92";
    state.securityLevel = 20;
    state.timeAllowedToday = 90;
    state.timesOn = 5;
    state.totalUploads = 3;
    state.totalDownloads = 12;
    state.cursorRow = 7;
    state.cursorColumn = 9;
  }
  // Takes the full 80 columns, so blanks and padding count in a comparison and an expected row
  // must be exactly 80 characters long.
  std::string Row(int row) { return LocalText(local, row, 1, 80); }
};

TEST(StatusUpdate, FullRedrawPutsEveryFieldInItsPlace) {
  StatusDoor d;
  ClearScreen(d.door, 0);
  // clang-format off
  const struct {
    int row, column;
    std::string text;
  } kFields[] = {
      {24, 1, "1 (38400E) John Doe"}, {24, 33, "Beckon v1.00"}, {24, 71, " 25"},
      {24, 74, "N"},                  {24, 75, "09:50"},        {25, 1, "G"},
      {25, 3, "(12-19-92)  "},        {25, 15, "Sec(90)=20"},   {25, 27, "Times On= 5   Up:Dn=3:12"},
      {25, 60, "HOME=Help"},          {25, 71, " 45"},          {25, 75, "10:15"},
  };
  // clang-format on
  for (const auto& f : kFields) {
    EXPECT_EQ(LocalText(d.local, f.row, f.column, static_cast<int>(f.text.size())), f.text)
        << "row " << f.row << " column " << f.column << "\n"
        << d.local.Screen().Dump();
  }
  EXPECT_EQ(d.local.ReadCell(24, 1).attr, MakeAttribute(14, 4));
  EXPECT_EQ(d.local.ReadCell(24, 2).attr, MakeAttribute(14, 4));
  EXPECT_EQ(d.local.ReadCell(24, 3).attr, kBar);
  EXPECT_EQ(d.local.ReadCell(24, 74).attr, MakeAttribute(16, 7));  // the sysop flag blinks
  EXPECT_EQ(d.local.ReadCell(24, 75).attr, kBar);
  EXPECT_EQ(d.local.ReadCell(25, 80).attr, kBar);
  // The door's text window is rows 1-23 again, and the cursor is back.
  EXPECT_EQ(d.local.Screen().windowTop, 1);
  EXPECT_EQ(d.local.Screen().windowBottom, 23);
  EXPECT_EQ(d.local.Screen().cursorRow, 1);
  EXPECT_EQ(d.local.Screen().cursorColumn, 1);
}

// errorCorrecting is still 1 from the fixture, so it is localMode that suppresses the E; otherwise
// the bracket would read (LOCALE).
TEST(StatusUpdate, NoErrorCorrectionMarkOnALocalCall) {
  StatusDoor d;
  d.state.localMode = 1;
  d.state.baudRate = "LOCAL";
  ClearScreen(d.door, 0);
  EXPECT_EQ(LocalText(d.local, 24, 1, 17), "1 (LOCAL) John Do");
}

// One digit is padded on both sides, giving " 5 ", and from 1,000 up a comma is inserted. Wider
// numbers push Up:Dn to the right instead of being cut off.
TEST(StatusUpdate, TimesOnMasks) {
  // clang-format off
  const struct {
    int16_t timesOn;
    std::string text;
  } kCases[] = {
      {5, "Times On= 5   Up:Dn="},   {42, "Times On=42  Up:Dn="},
      {100, "Times On=100  Up:Dn="}, {1234, "Times On=1,234  Up:Dn="},
      {12345, "Times On=12,345  Up:Dn="},
  };
  // clang-format on
  for (const auto& c : kCases) {
    StatusDoor d;
    d.state.timesOn = c.timesOn;
    ClearScreen(d.door, 0);
    EXPECT_EQ(LocalText(d.local, 25, 27, static_cast<int>(c.text.size())), c.text);
  }
}

// The figure normally fills columns 71-73. A fourth digit spills left into column 70, so the time
// beside it does not move.
TEST(StatusUpdate, MinutesTakeFourColumnsAboveNineHundredNinetyNine) {
  const struct {
    int16_t logonMinute;  // with the clock at minute 615
    int column;
    std::string text;
  } kCases[] = {
      {1055, 70, "1000 "},  // 615 - 1055 + 1440
      {1056, 70, " 999 "},
  };
  for (const auto& c : kCases) {
    StatusDoor d;
    d.state.logonMinute = c.logonMinute;
    // The five columns read are 70-74, and 74 holds the sysop flag. Blanking it keeps the default
    // N out of the expected text.
    d.state.sysopFlagText = " ";
    ClearScreen(d.door, 0);
    EXPECT_EQ(LocalText(d.local, 24, c.column, 5), c.text);
  }
}

TEST(StatusUpdate, ALongCallerNamePushesTheProgramNameRight) {
  StatusDoor d;
  // The name starts in column 12, after the 11 characters of "1 (38400E) ". Thirty letters run
  // past column 33, where the program name usually starts, so that moves to column 44, two blanks
  // after the name.
  d.state.callerName = std::string(30, 'N');  // the name ends in column 41
  ClearScreen(d.door, 0);
  EXPECT_EQ(LocalText(d.local, 24, 41, 15), "N  Beckon v1.00");
}

// sysopFlagText still holds N here, so the blank cell in the plain bar colour results from the
// drop file kind alone.
TEST(StatusUpdate, SysopFlagOnlyForPcboardFiles) {
  StatusDoor d;
  d.state.dropFileKind = DoorSys;
  ClearScreen(d.door, 0);
  EXPECT_EQ(d.local.ReadCell(24, 74).ch, ' ');
  EXPECT_EQ(d.local.ReadCell(24, 74).attr, kBar);
}

// Minute 5 is earlier than the start at 1430, so a day is added: 5 + 1440 = 1445. That gives 1445
// - 1430 = 15 in the door and 1445 - 1420 = 25 used.
TEST(StatusUpdate, TimeFiguresAcrossMidnight) {
  StatusDoor d;
  d.state.startMinute = 1430;
  d.state.logonMinute = 1420;
  d.state.minutesLeftAtStart = 60;
  d.clock.SetTime(0, 5, 0);
  StatusUpdate(d.door, kStatusTimesOnly);
  EXPECT_EQ(d.state.currentMinute, 1445);
  EXPECT_EQ(d.state.minutesInDoor, 15);
  EXPECT_EQ(d.state.minutesUsed, 25);
  EXPECT_EQ(d.state.minutesLeft, 45);
}

// Only the logon lies on the previous day. Time in the door is plainly 20 - 10 = 10, while time
// used needs its own day correction: 20 - 1420 + 1440 = 40.
TEST(StatusUpdate, LogonBeforeMidnightAndDoorAfter) {
  StatusDoor d;
  d.state.startMinute = 10;
  d.state.logonMinute = 1420;
  d.clock.SetTime(0, 20, 0);
  RecomputeTimeFigures(d.door);
  EXPECT_EQ(d.state.minutesInDoor, 10);
  EXPECT_EQ(d.state.minutesUsed, 40);
}

TEST(StatusUpdate, MinutesLeftNeverBelowZero) {
  // clang-format off
  const struct {
    // The rows cover an overrun (10 - 12), the same overrun with an adjustment of 30, which still
    // yields 0 and not 28, and an exact 12 - 12.
    int16_t atStart, adjust;
  } kCases[] = {{10, 0}, {10, 30}, {12, 0}};
  // clang-format on
  for (const auto& c : kCases) {
    StatusDoor d;
    d.state.minutesLeftAtStart = c.atStart;
    d.state.minutesAdjust = c.adjust;
    d.clock.SetTime(10, 12, 0);  // 12 minutes in the door
    RecomputeTimeFigures(d.door);
    EXPECT_EQ(d.state.minutesLeft, 0) << c.atStart << " " << c.adjust;
  }
}

// Drawing depends on localDisplay but the accounting does not: the minute figures must still be
// brought up to date when the screen stays untouched.
TEST(StatusUpdate, NothingDrawnWithoutTheLocalDisplay) {
  StatusDoor d;
  d.state.localDisplay = 0;
  d.local.SetWindow(1, 23);
  const platform::TextScreen before = d.local.Screen();
  StatusUpdate(d.door, kStatusBothLines);
  EXPECT_EQ(d.local.Screen().Dump(), before.Dump());
  EXPECT_EQ(d.state.minutesInDoor, 15);
  EXPECT_EQ(d.state.minutesLeft, 45);
}

TEST(StatusUpdate, ModeTwoRefreshesOnlyTheFigures) {
  StatusDoor d;
  ClearScreen(d.door, 0);
  // A marker: if the times-only mode redrew the name, this text would show up in row 24.
  d.state.callerName = "Somebody Else";
  // ClearScreen homes the cursor, so a position away from the corner is set again to prove that
  // the update puts it back.
  d.state.cursorRow = 7;
  d.state.cursorColumn = 9;
  d.clock.SetTime(10, 25, 0);
  StatusUpdate(d.door, kStatusTimesOnly);
  EXPECT_EQ(LocalText(d.local, 24, 1, 19), "1 (38400E) John Doe");
  // Both figures happen to be 35 at minute 625: 625 - 590 used, and 60 - 25 left.
  EXPECT_EQ(LocalText(d.local, 24, 71, 3), " 35");
  EXPECT_EQ(LocalText(d.local, 25, 71, 3), " 35");
  EXPECT_EQ(LocalText(d.local, 25, 75, 5), "10:25");
  EXPECT_EQ(d.local.Screen().cursorRow, 7);
  EXPECT_EQ(d.local.Screen().cursorColumn, 9);
}

const std::string kPcboardHelp =
    "1 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
    "\x1b = Level- ";
const std::string kOtherHelp =
    "1  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract "
    "Level  ";
const std::string kFunctionKeys =
    "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  F9=Display  F10=Chat ";

TEST(HelpLine, ShowsTheKeysForEachKindOfDropFile) {
  const struct {
    int16_t kind;
    const std::string& row24;
  } kCases[] = {{PcboardSys, kPcboardHelp}, {UsersSys, kPcboardHelp}, {DoorSys, kOtherHelp}};
  for (const auto& c : kCases) {
    StatusDoor d;
    d.state.dropFileKind = c.kind;
    // The printer and alarm flags turn into the [Y] marks of row 25; Page stays at [N] because
    // nothing here sets it.
    d.state.printerOn = -1;
    d.state.callerAlarm = -1;
    ClearScreen(d.door, 0);
    HelpLine(d.door);
    EXPECT_EQ(d.state.helpLineShown, 1);
    EXPECT_EQ(d.Row(24), c.row24) << c.kind;
    EXPECT_EQ(d.Row(25), kFunctionKeys);
    EXPECT_EQ(d.local.ReadCell(24, 1).attr, MakeAttribute(14, 4));
    EXPECT_EQ(d.local.ReadCell(24, 3).attr, kBar);
    // Column 12 is the Y of Print[Y], which keeps the bar's colour even when the printer is on.
    EXPECT_EQ(d.local.ReadCell(25, 12).attr, kBar);
    EXPECT_EQ(d.local.Screen().windowBottom, 23);
    EXPECT_TRUE(d.local.Screen().cursorVisible);
  }
}

TEST(HelpLine, SecondPressBringsTheStatusLinesBack) {
  StatusDoor d;
  ClearScreen(d.door, 0);
  const std::string status24 = d.Row(24);
  const std::string status25 = d.Row(25);
  HelpLine(d.door);
  HelpLine(d.door);
  EXPECT_EQ(d.state.helpLineShown, 0);
  EXPECT_EQ(d.Row(24), status24);
  EXPECT_EQ(d.Row(25), status25);
}

// With the help showing, a times-only request has to redraw both lines completely, since
// refreshing just the figures would leave them standing among the help text.
TEST(HelpLine, AnyStatusUpdateReplacesTheHelp) {
  StatusDoor d;
  ClearScreen(d.door, 0);
  const std::string status24 = d.Row(24);
  HelpLine(d.door);
  StatusUpdate(d.door, kStatusTimesOnly);
  EXPECT_EQ(d.state.helpLineShown, 0);
  EXPECT_EQ(d.Row(24), status24);
  EXPECT_EQ(LocalText(d.local, 25, 27, 9), "Times On=");
}

TEST(HelpLine, WithoutTheLocalDisplayOnlyTheFlagChanges) {
  StatusDoor d;
  d.state.localDisplay = 0;
  const platform::TextScreen before = d.local.Screen();
  HelpLine(d.door);
  EXPECT_EQ(d.state.helpLineShown, 1);
  HelpLine(d.door);
  EXPECT_EQ(d.state.helpLineShown, 0);
  EXPECT_EQ(d.local.Screen().Dump(), before.Dump());
}

TEST(HelpLine, LimitsTheTrackedRow) {
  StatusDoor d;
  ClearScreen(d.door, 0);
  // Row 25 lies outside the text window of rows 1-23. HelpLine pulls the tracked row back to 23
  // before the cursor is restored, so later output cannot land on the status lines.
  d.state.cursorRow = 25;
  HelpLine(d.door);
  EXPECT_EQ(d.state.cursorRow, 23);
  EXPECT_EQ(d.local.Screen().cursorRow, 23);
}

}  // namespace
}  // namespace lintel
