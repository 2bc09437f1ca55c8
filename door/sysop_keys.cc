// The sysop key table. Keys from the caller never come here, so the caller
// cannot use them. Labels: 200 key dispatch.
#include "door/sysop_keys.h"

#include <array>

#include "door/base/door_error.h"
#include "door/chat.h"
#include "door/input.h"
#include "door/shell.h"
#include "door/shutdown.h"
#include "screen/status_line.h"

namespace lintel {
namespace {

using Handler = SysopKeyOutcome (*)(Door&);

// The sign runs backwards: minutesAdjust drops by 5 to give five minutes more, so two presses from
// 0 leave -10. The cast is needed because the subtraction is done in int.
SysopKeyOutcome More(Door& d) {
  d.state.minutesAdjust = static_cast<int16_t>(d.state.minutesAdjust - 5);
  StatusUpdate(d, kStatusTimesOnly);
  return SysopKeyOutcome::Continue;
}
SysopKeyOutcome Less(Door& d) {
  d.state.minutesAdjust = static_cast<int16_t>(d.state.minutesAdjust + 5);
  StatusUpdate(d, kStatusTimesOnly);
  return SysopKeyOutcome::Continue;
}
SysopKeyOutcome LevelDown(Door& d) {
  d.state.securityLevel -= 1;
  StatusUpdate(d, kStatusBothLines);
  return SysopKeyOutcome::Continue;
}
SysopKeyOutcome LevelUp(Door& d) {
  d.state.securityLevel += 1;
  StatusUpdate(d, kStatusBothLines);
  return SysopKeyOutcome::Continue;
}
// The one handler that returns EndInput. It needs chatActive to be exactly 1; the escape byte then
// becomes the input's result. Otherwise the key has no effect.
SysopKeyOutcome Escape(Door& d) {
  if (d.state.chatActive != 1) return SysopKeyOutcome::Continue;
  d.state.inputResult = "\x1b";
  return SysopKeyOutcome::EndInput;
}
SysopKeyOutcome Help(Door& d) {
  HelpLine(d);
  return SysopKeyOutcome::Continue;
}
// The marks redraw the help line so the sysop sees the new setting.
SysopKeyOutcome ShowMark(Door& d, int16_t& mark) {
  mark = Toggle(mark);
  d.state.helpLineShown = 0;
  HelpLine(d);
  return SysopKeyOutcome::Continue;
}
SysopKeyOutcome Printer(Door& d) { return ShowMark(d, d.state.printerOn); }
SysopKeyOutcome PageBell(Door& d) { return ShowMark(d, d.state.pageBell); }
SysopKeyOutcome Alarm(Door& d) { return ShowMark(d, d.state.callerAlarm); }
SysopKeyOutcome Shell(Door& d) {
  SysopShell(d);
  return SysopKeyOutcome::Continue;
}
// Has no return statement, so it relies on DoorShutdown not coming back: control must not run off
// the end of a function that returns a value.
SysopKeyOutcome Dump(Door& d) { DoorShutdown(d, kShowClosingLines); }
SysopKeyOutcome Display(Door& d) {
  ToggleLocalDisplay(d);
  return SysopKeyOutcome::Continue;
}
SysopKeyOutcome Chat(Door& d) {
  // F10 during chat does nothing, so this key cannot start a chat inside a chat.
  if (d.state.chatActive == 0) SysopChat(d);
  return SysopKeyOutcome::Continue;
}
// The PCBoard formats carry one sysop mark: X exits to DOS, N takes the line next.
SysopKeyOutcome SysopMark(Door& d, const char* mark) {
  DoorState& s = d.state;
  if (s.dropFileKind == PcboardSys || s.dropFileKind == UsersSys) {
    // The same key again takes the mark away and leaves one blank, not empty text; the other key
    // replaces it. X, N, N gives "X", "N", then " ".
    s.sysopFlagText = s.sysopFlagText == mark ? " " : mark;
  }
  if (s.localDisplay == -1) StatusUpdate(d, kStatusBothLines);
  return SysopKeyOutcome::Continue;
}
SysopKeyOutcome ExitMark(Door& d) { return SysopMark(d, "X"); }
SysopKeyOutcome NextMark(Door& d) { return SysopMark(d, "N"); }

struct KeyEntry {
  int16_t code;
  Handler handler;
};

// Keep the size equal to the number of entries. One entry too many does not compile; one too few
// leaves an entry with code 0 and a null handler, which SysopKey would call for code 0.
constexpr std::array<KeyEntry, 15> kSysopKeys{{
    {.code = ExtendedKeyCode(platform::kScanUp), .handler = More},    // five minutes more
    {.code = ExtendedKeyCode(platform::kScanDown), .handler = Less},  // five minutes less
    {.code = ExtendedKeyCode(platform::kScanLeft), .handler = LevelDown},
    {.code = ExtendedKeyCode(platform::kScanRight), .handler = LevelUp},
    {.code = kEscapeKeyCode, .handler = Escape},  // ends chat
    {.code = ExtendedKeyCode(platform::kScanHome), .handler = Help},
    {.code = ExtendedKeyCode(platform::kScanF3), .handler = Printer},
    {.code = ExtendedKeyCode(platform::kScanF4), .handler = PageBell},
    {.code = ExtendedKeyCode(platform::kScanF5), .handler = Shell},
    {.code = ExtendedKeyCode(platform::kScanF7), .handler = Alarm},
    {.code = ExtendedKeyCode(platform::kScanF8), .handler = Dump},
    {.code = ExtendedKeyCode(platform::kScanF9), .handler = Display},
    {.code = ExtendedKeyCode(platform::kScanF10), .handler = Chat},
    {.code = ExtendedKeyCode(platform::kScanAltX), .handler = ExitMark},
    {.code = ExtendedKeyCode(platform::kScanAltN), .handler = NextMark},
}};

}  // namespace

int16_t Toggle(int16_t flag) { return flag == -1 ? 0 : -1; }

// The first entry with the code wins. A code without an entry changes nothing and returns
// Continue.
SysopKeyOutcome SysopKey(Door& door, int16_t code) {
  for (const KeyEntry& entry : kSysopKeys) {
    if (entry.code == code) return Labelled(200, [&] { return entry.handler(door); });
  }
  return SysopKeyOutcome::Continue;
}

void ToggleLocalDisplay(Door& door) {
  platform::LocalScreen& local = door.local;
  if (door.state.localDisplay == -1) {
    door.state.localDisplay = 0;
    // Opened to all 25 rows before the clearing, so that the status rows go too.
    local.SetWindow(1, 25);
    local.SetColour(7, 0);
    local.SetCursor(1, 1);
    local.SetCursorVisible(false);
    local.Clear();
    return;
  }
  door.state.localDisplay = -1;
  local.SetWindow(1, 25);
  local.SetCursor(24, 1);
  local.SetCursorVisible(true);
  local.SetColour(0, 7);
  BlankStatusRows(door);
  local.SetColour(7, 0);
  // Rows 24 and 25 are left out of the window again, which keeps them for the status lines drawn
  // last.
  local.SetWindow(1, 23);
  local.SetCursor(1, 1);
  local.SetCursorVisible(true);
  StatusUpdate(door, kStatusBothLines);
}

}  // namespace lintel
