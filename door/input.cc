// GetInput, CheckTime and DecodeKey. A pass of GetInput reads the clock
// once, and its time checks, status refresh, activity stamps, time limit and
// wait all judge that instant; CheckTime on its own, as chat runs it, reads
// the clock for itself. Between passes the loop sleeps in the kernel until a
// byte, a key, a signal or the next moment a rule can fire (a status refresh
// second, a time-out, a refresh window). The caller's bytes become keys
// through the door's CallerKeyDecoder; ReadKey is the same loop taking one
// key without echo.
// Labels: 110 echo, 120 word wrap, 150 CheckTime, 160 refresh.
#include "door/input.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/carrier.h"
#include "door/shutdown.h"
#include "door/sysop_keys.h"
#include "platform/os/signals.h"
#include "screen/display.h"
#include "screen/status_line.h"

namespace lintel {
namespace {

constexpr int32_t kSecondsPerDay = 86'400;

// A line edited with echo, or one key read without echo or line end.
enum class KeyMode { Line, OneKey };
constexpr int kRightMargin = 80;

// A difference of two seconds-of-day readings; a period that spans
// midnight would otherwise come out negative.
int32_t Elapsed(int32_t now, int32_t since) {
  int32_t d = now - since;
  return d < 0 ? d + kSecondsPerDay : d;
}

// The caller's extended keys: the arrows end any input with their word;
// the editing keys only a one-key read.
struct ExtendedKey {
  CallerKeyKind kind;
  uint8_t scan;
  const char* word;
  InputEnd end;
  bool endsALine;
};
constexpr std::array<ExtendedKey, 7> kExtendedKeys{{
    {.kind = CallerKeyKind::Up,
     .scan = platform::kScanUp,
     .word = "UP",
     .end = InputEnd::Up,
     .endsALine = true},
    {.kind = CallerKeyKind::Down,
     .scan = platform::kScanDown,
     .word = "DOWN",
     .end = InputEnd::Down,
     .endsALine = true},
    {.kind = CallerKeyKind::Left,
     .scan = platform::kScanLeft,
     .word = "LEFT",
     .end = InputEnd::Left,
     .endsALine = true},
    {.kind = CallerKeyKind::Right,
     .scan = platform::kScanRight,
     .word = "RIGHT",
     .end = InputEnd::Right,
     .endsALine = true},
    {.kind = CallerKeyKind::Home,
     .scan = 71,
     .word = "HOME",
     .end = InputEnd::Home,
     .endsALine = false},
    {.kind = CallerKeyKind::End,
     .scan = 79,
     .word = "END",
     .end = InputEnd::End,
     .endsALine = false},
    {.kind = CallerKeyKind::Delete,
     .scan = 83,
     .word = "DELETE",
     .end = InputEnd::Delete,
     .endsALine = false},
}};

const ExtendedKey* ExtendedKeyFor(CallerKeyKind kind, KeyMode mode) {
  for (const ExtendedKey& k : kExtendedKeys) {
    if (kind == k.kind && (k.endsALine || mode == KeyMode::OneKey)) return &k;
  }
  return nullptr;
}

bool TrueLocalCall(const DoorState& s) { return s.localMode != 0 && s.baudRate == "LOCAL"; }

// Milliseconds from now until the start of the second `ahead` seconds on.
int MsUntilSecond(int32_t msOfDay, int32_t ahead) {
  return std::max(0, ahead * 1000 - msOfDay % 1000);
}

// How long the loop may sleep before one of its rules can next fire;
// keyPendingMs is the keyboard's (a lone Escape resolving, or -1).
int NextWakeMs(Door& door, const ClockReading& reading, int32_t inputStart, int32_t timeLimit,
               int keyPendingMs) {
#ifdef LINTEL_BUSY_POLL
  (void)door, (void)reading, (void)inputStart, (void)timeLimit, (void)keyPendingMs;
  return 0;
#else
  const DoorState& s = door.state;
  const int32_t now = reading.SecondsOfDay();
  // The next status refresh second is at most 30 seconds away.
  int32_t ahead = 1;
  while ((now + ahead) % 30 != 0 && (now + ahead) % 181 != 0) ++ahead;
  auto consider = [&ahead](int32_t secondsAhead) {
    if (secondsAhead >= 1) ahead = std::min(ahead, secondsAhead);
  };
  // The keyboard timeout fires once idle exceeds it.
  const int32_t idle = Elapsed(now, s.lastActivitySecond);
  consider(KeyboardTimeoutSeconds(door) + 1 - idle);
  // The serial refresh windows open at 50 and 110 seconds of idle time.
  if (!TrueLocalCall(s)) {
    for (int32_t edge : {50, 110}) consider(edge - idle);
  }
  if (timeLimit != 0) consider(std::abs(timeLimit) + 1 - Elapsed(now, inputStart));
  int wait = MsUntilSecond(reading.msOfDay, ahead);
  if (keyPendingMs >= 0) wait = std::min(wait, keyPendingMs);
  const int carrierPoll = door.line.CarrierPollMs();
  if (carrierPoll >= 0) wait = std::min(wait, carrierPoll);
  if (door.line.HasBufferedInput()) wait = 0;
  return wait;
#endif
}

// Sleeps until something can happen. True when the wait found nothing from
// the sysop's keyboard, so the next pass can skip looking at it and the
// caller's echo does not wait for that look; a key that comes meanwhile is
// read a pass later, as if it had come then.
bool WaitForSomething(Door& door, const ClockReading& now, int32_t inputStart, int32_t timeLimit) {
  const int keyPendingMs = door.keyboard.PendingMs();
  int wait = NextWakeMs(door, now, inputStart, timeLimit, keyPendingMs);
  // The sysop's screen is drawn only while no byte of the caller waits, and
  // once output has settled, so the caller's echo never queues behind it.
  if (!door.line.HasBufferedInput()) {
    const int presentIn = door.local.PresentWhenIdle(MonotonicMs(door));
    if (presentIn >= 0) wait = std::min(wait, presentIn);
  }
  if (wait == 0) return false;
  const int keyboardFd = door.keyboard.WaitFd();
  const int fds[2] = {door.state.localMode == 0 ? door.line.WaitFd() : -1, keyboardFd};
  const uint32_t ready = WaitFor(door, fds, wait);
  return keyboardFd >= 0 && keyPendingMs < 0 && (ready & 2u) == 0;
}

// Moves the tracked cursor one cell back and erases it on both screens.
void Backspace(Door& door) {
  DoorState& s = door.state;
  if (s.cursorColumn > 1) {
    --s.cursorColumn;
  } else if (s.cursorRow > 1) {
    --s.cursorRow;
    s.cursorColumn = kRightMargin;
  }
  if (s.localMode == 0) door.line.Send("\b \b");
  if (s.localDisplay == -1) {
    platform::TextScreen& screen = door.local.Screen();
    int row = screen.cursorRow, col = screen.cursorColumn - 1;
    if (col < 1) {
      col = platform::kScreenColumns;
      row = std::max(row - 1, screen.windowTop);
    }
    door.local.SetCursor(row, col);
    door.local.Print(" ");
  }
  s.inputResult.pop_back();
  door.local.SetCursorVisible(true);
  door.local.SetCursor(s.cursorRow, s.cursorColumn);
}

// Echoes an accepted character; true when a word wrap ended the input.
bool Accept(Door& door, const std::string& key, int16_t fg, int16_t bg, int32_t now) {
  DoorState& s = door.state;
  s.lastActivitySecond = now;
  s.rawTextOnce = 1;
  ShowText(door, key, fg, bg, /*blink=*/0, /*bell=*/0, /*row=*/0, /*column=*/0, /*newLineAfter=*/0,
           /*centre=*/0, /*caseMode=*/0);
  s.inputResult += key;
  if (s.cursorColumn < kRightMargin) return false;
  size_t blank = s.inputResult.rfind(' ');
  if (blank == std::string::npos) return false;
  return Labelled(120, [&] {
    const std::string tail = s.inputResult.substr(blank + 1);
    const auto tailLength = static_cast<int16_t>(tail.size());
    s.cursorColumn = static_cast<int16_t>(s.cursorColumn - tailLength);
    s.rawTextOnce = 1;
    ShowText(door, std::string(tail.size(), ' '), fg, bg, /*blink=*/0, /*bell=*/0, s.cursorRow,
             s.cursorColumn, /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
    NewLines(door, 1);
    s.rawTextOnce = 1;
    ShowText(door, tail, fg, bg, /*blink=*/0, /*bell=*/0, s.cursorRow, s.cursorColumn,
             /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
    return true;
  });
}

void FinishInput(Door& door) {
  if (door.state.noNewLineOnce == 1) {
    door.state.noNewLineOnce = 0;
    return;
  }
  NewLines(door, 1);
}

// A caller's key that no rule of the loop acts on: a byte inside a
// sequence, an editing key the mode has no use for, the controls other
// than Backspace and Enter, 255, and Backspace with nothing to erase.
bool IgnoredKey(const CallerKey& k, KeyMode mode, bool nothingTyped) {
  if (k.kind == CallerKeyKind::Byte) {
    if (k.byte == 8) return mode == KeyMode::Line && nothingTyped;
    return k.byte != 13 && (k.byte < 32 || k.byte == 255);
  }
  return ExtendedKeyFor(k.kind, mode) == nullptr;
}

// The caller's key for this pass. A run of ignored keys is dropped in one
// pass, as far as the driver has them, so a caller sending nothing else
// costs a pass per buffer rather than per byte. The carrier look of the
// pass has just filled the driver's buffer, so a NUL (a key's prefix) is
// told from no byte by what the buffer holds.
CallerKey NextCallerKey(Door& door, KeyMode mode) {
  const bool nothingTyped = door.state.inputResult.empty();
  CallerKey key;
  if (!door.line.HasBufferedInput()) {
    const uint8_t b = door.line.ReadByte();
    if (b == 0) return key;
    key = door.callerKeys.Feed(b);
  }
  while (IgnoredKey(key, mode, nothingTyped) && door.line.HasBufferedInput()) {
    key = door.callerKeys.Feed(door.line.ReadByte());
  }
  return key;
}

// The caller's key as the key text the rest of the loop reads: the
// character, or NUL and the PC scan code for an extended key.
std::string CallerKeyText(const CallerKey& k) {
  if (k.kind == CallerKeyKind::Byte) return std::string(1, static_cast<char>(k.byte));
  for (const ExtendedKey& e : kExtendedKeys) {
    if (k.kind == e.kind) return std::string(1, '\0') + static_cast<char>(e.scan);
  }
  return {};
}

bool IsByte(const std::string& key, uint8_t b) {
  return key.size() == 1 && static_cast<uint8_t>(key[0]) == b;
}
// A character to take into the line: ASCII from 32 and CP437's letters,
// lines and symbols up to 254 (255 is a blank that shows as nothing).
bool Printable(const std::string& key) {
  return key.size() == 1 && static_cast<uint8_t>(key[0]) > 31 && static_cast<uint8_t>(key[0]) < 255;
}

}  // namespace

int16_t KeyboardTimeoutSeconds(Door& door) {
  if (door.testKeyboardTimeout > 0) return door.testKeyboardTimeout;
  if (door.state.keyboardTimeout < 60) door.state.keyboardTimeout = 300;
  return door.state.keyboardTimeout;
}

int16_t DecodeKey(Door& door, const std::string& keyText) {
  const auto first = keyText.size() > 0 ? static_cast<uint8_t>(keyText[0]) : 0u;
  const auto second = keyText.size() > 1 ? static_cast<uint8_t>(keyText[1]) : 0u;
  const auto code = static_cast<int16_t>(static_cast<uint16_t>(first + 256u * second));
  door.state.lastScanCode = code;
  return code;
}

void CheckTime(Door& door, int32_t lastActivity) {
  CheckTime(door, lastActivity, SecondsOfDay(door));
}

bool CheckTime(Door& door, int32_t lastActivity, int32_t now) {
  DoorState& s = door.state;
  bool paused = false;
  Labelled(150, [&] {
    if (lastActivity < 1) lastActivity = now;
    const int32_t idle = Elapsed(now, lastActivity);
    const int16_t timeout = KeyboardTimeoutSeconds(door);
    if (idle > timeout) {
      NewLines(door, 2);
      CheckEvents(door);
      const std::string text = "Keyboard timeout after" + FormatNumber(int32_t{timeout / 60}) +
                               "." + Digits(int32_t{timeout % 60 * 100 / 60}) + " minutes . . .";
      ShowText(door, text, 12, 0, /*blink=*/0, /*bell=*/1, /*row=*/0, /*column=*/0,
               /*newLineAfter=*/1, /*centre=*/1, /*caseMode=*/0);
      CheckEvents(door);
      Delay(door, 3);
      CheckEvents(door);
      DoorShutdown(door, kShowClosingLines);
    }
    if (s.minutesLeft < 2) {
      NewLines(door, 1);
      CheckEvents(door);
      ShowText(door, "Sorry, but your time has expired!", 12, 0, /*blink=*/0, /*bell=*/1, /*row=*/0,
               /*column=*/0, /*newLineAfter=*/1, /*centre=*/1, /*caseMode=*/0);
      CheckEvents(door);
      DoorShutdown(door, kShowClosingLines);
    }
    door.local.SetCursor(s.cursorRow, s.cursorColumn);
    const bool inWindow = (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
    if (inWindow && !TrueLocalCall(s)) {
      Labelled(160, [&] {
        DisarmCarrierEvent(door);
        Delay(door, 2);
        paused = true;
        platform::OpenResult reopened = door.line.Refresh();
        if (!reopened.ok()) RaiseDoorError(reopened.errNumber, reopened.detail);
        if (door.line.NoCarrier() != 0) CarrierLost(door);
        ArmCarrierEvent(door);
        s.localMode = 0;
      });
    }
  });
  CheckEvents(door);
  return paused;
}

namespace {

InputEnd InputLoop(Door& door, KeyMode mode, int16_t maxLength, int32_t timeLimit,
                   int16_t foreground, int16_t background) {
  DoorState& s = door.state;
  door.local.SetCursor(door.local.Screen().cursorRow, 1);
  s.inputResult.clear();
  s.lastActivitySecond = SecondsOfDay(door);
  const int32_t inputStart = SecondsOfDay(door);
  door.line.SetSendStallLimit(KeyboardTimeoutSeconds(door) * 1000);
  CheckEvents(door);

  // Passes that may still skip the sysop's keyboard, as a wait found it quiet.
  int quietPasses = 0;
  for (;;) {
    ClockReading reading = ReadClock(door);
    // The line's refresh pauses the pass: the rest of it judges the time after.
    if (CheckTime(door, s.lastActivitySecond, reading.SecondsOfDay())) reading = ReadClock(door);
    const int32_t now = reading.SecondsOfDay();
    if (now % 30 == 0) {
      StatusUpdate(door, kStatusTimesOnly);
    } else if (now % 181 == 0) {
      StatusUpdate(door, kStatusBothLines);
    }
    CheckEvents(door);

    CallerKey caller;
    if (s.localMode == 0) {
      if (door.line.NoCarrier() != 0) CarrierLost(door);
      // The carrier check has just taken in what the line held; a byte that
      // comes after it is the next pass's, so an idle pass reads the line once.
      if (door.line.HasBufferedInput()) caller = NextCallerKey(door, mode);
      CheckEvents(door);
    }
    const std::string callerKey = CallerKeyText(caller);
    DecodeKey(door, callerKey);
    const bool lookedAtKeyboard = quietPasses == 0;
    const std::string localKey = lookedAtKeyboard ? door.keyboard.ReadKey() : std::string();
    if (quietPasses > 0) --quietPasses;

    std::optional<InputEnd> end;
    const bool line = mode == KeyMode::Line;
    if (const ExtendedKey* extended = ExtendedKeyFor(caller.kind, mode)) {
      s.inputResult = extended->word;
      if (line) FinishInput(door);
      end = extended->end;
    } else if (!line && (IsByte(callerKey, 8) || IsByte(localKey, 8))) {
      s.lastActivitySecond = now;
      s.inputResult = "\b";
      end = InputEnd::Backspace;
    } else if ((IsByte(callerKey, 8) || IsByte(localKey, 8)) && !s.inputResult.empty()) {
      Backspace(door);
    } else if (IsByte(callerKey, 13) || IsByte(localKey, 13)) {
      if (line) FinishInput(door);
      end = InputEnd::Enter;
    } else if (Printable(callerKey) || Printable(localKey)) {
      // Both printable in one pass: the sysop's key wins.
      const std::string& key = Printable(localKey) ? localKey : callerKey;
      if (!line) {
        s.lastActivitySecond = now;
        s.inputResult = key;
        end = InputEnd::Full;
      } else if (Labelled(110, [&] { return Accept(door, key, foreground, background, now); })) {
        end = InputEnd::Wrapped;
      } else {
        CheckEvents(door);
        if (maxLength > 0 && static_cast<int>(s.inputResult.size()) >= maxLength) {
          FinishInput(door);
          end = InputEnd::Full;
        }
      }
    }
    CheckEvents(door);

    if (!localKey.empty()) {
      s.lastActivitySecond = now;
      DecodeKey(door, localKey);
      // A sysop key in the pass that ended the input still acts; the
      // caller's input is kept unless the key ends the input itself.
      std::string ended;
      if (end) ended = s.inputResult;
      if (SysopKey(door, s.lastScanCode) == SysopKeyOutcome::EndInput) return InputEnd::SysopEscape;
      if (end) s.inputResult = std::move(ended);
      CheckEvents(door);
    }
    if (end) return *end;
    if (timeLimit != 0 && Elapsed(now, inputStart) > std::abs(timeLimit)) {
      s.inputResult = "-1";
      return InputEnd::TimedOut;
    }
    // A caller's key that left nothing behind it on the line ends the pass
    // in the wait as well, as a pass run first would find nothing to do; the
    // wait then judges the time after the echo, which may have waited for
    // the line. A pass that does follow at once skips the keyboard the wait
    // found quiet too, so the echo's pass and the next make no look at it;
    // under a stream of caller bytes it is still looked at every other pass.
    const bool lineDone = !door.line.HasBufferedInput();
    if (localKey.empty() && callerKey.empty()) {
      quietPasses = WaitForSomething(door, reading, inputStart, timeLimit) ? 2 : 0;
    } else if (localKey.empty() && lineDone) {
      quietPasses = WaitForSomething(door, ReadClock(door), inputStart, timeLimit) ? 2 : 0;
    } else if (lookedAtKeyboard && localKey.empty()) {
      quietPasses = 1;
    }
  }
}

}  // namespace

InputEnd GetInput(Door& door, int16_t maxLength, int32_t timeLimit, int16_t foreground,
                  int16_t background) {
  return InputLoop(door, KeyMode::Line, maxLength, timeLimit, foreground, background);
}

InputEnd ReadKey(Door& door, int32_t timeLimit) {
  return InputLoop(door, KeyMode::OneKey, 1, timeLimit, 0, 0);
}

}  // namespace lintel
