// Caller input: one polling loop over the caller's line and the local
// keyboard that echoes, edits a line, and on every pass enforces the
// keyboard timeout, the caller's time limit and the carrier watch. The loop
// waits in the kernel until the next moment one of its rules can fire.
#pragma once

#include <cstdint>
#include <string>

#include "door/base/door_context.h"
#include "platform/keys/key_table.h"

namespace lintel {

// How an input ended. inputResult carries the same in its text, as doors
// have always read it; this tells an arrow or a time-out from a caller who
// typed "UP" or "-1".
enum class InputEnd : uint8_t {
  Enter,    // ENTER from either side: inputResult is the line typed ("" for none)
  Full,     // maxLength characters typed: inputResult holds them
  Wrapped,  // a word wrap at the right margin: inputResult is the whole text,
            // its last word already shown again at the start of the next line
  Up,       // an arrow key from the caller: inputResult is "UP", "DOWN",
  Down,     //   "LEFT" or "RIGHT" and what was typed before it is dropped
  Left,
  Right,
  TimedOut,     // timeLimit seconds passed: inputResult is "-1"
  SysopEscape,  // the sysop's Escape during chat: inputResult is ESC
  // Only from ReadKey: the caller's editing keys ("HOME", "END", "DELETE")
  // and a backspace (BS), from the caller's Backspace or DEL or the sysop's.
  Home,
  End,
  Delete,
  Backspace,
};

// True for the endings whose inputResult is text the caller typed.
constexpr bool TypedText(InputEnd end) {
  return end == InputEnd::Enter || end == InputEnd::Full || end == InputEnd::Wrapped;
}

// Reads keys into door.state.inputResult, echoing them in the colours given,
// until ENTER, maxLength characters (0: no limit), a word wrap, an arrow key
// or timeLimit seconds (0: none; a negative limit counts as its size). The
// caller's arrows are ESC [ A-D, ESC O A-D or NUL and the PC scan code; a
// letter is always a letter. DEL and Backspace erase; CP437 characters up
// to 254 are taken and echoed as the caller's character set shows them.
// Unless noNewLineOnce is set (and then cleared), an ending other than a
// wrap or a time-out ends the line on both screens.
InputEnd GetInput(Door& door, int16_t maxLength, int32_t timeLimit, int16_t foreground,
                  int16_t background);

// One key, neither echoed nor followed by a line end, with every other rule
// of GetInput: a character is Full with the character in inputResult,
// ENTER is Enter with "", and the arrows, the editing keys and a backspace
// as InputEnd says. timeLimit as for GetInput.
InputEnd ReadKey(Door& door, int32_t timeLimit);

// The keyboard timeout in force, in seconds: the test hook's when set, else
// keyboardTimeout, which below 60 is taken as 300. A send that the line
// takes nothing of for this long is a lost carrier as well.
int16_t KeyboardTimeoutSeconds(Door& door);

// Keyboard timeout, time limit and serial refresh, measured from lastActivity
// to now (seconds of day; the clock's when not given). The form given now
// is true when the serial refresh paused it, so that now has gone by.
void CheckTime(Door& door, int32_t lastActivity);
bool CheckTime(Door& door, int32_t lastActivity, int32_t now);

// The 16-bit code of a key text: first byte + 256 x second; stored in lastScanCode.
int16_t DecodeKey(Door& door, const std::string& keyText);

// The code of an extended local key, NUL then its scan code: the scan code x 256.
constexpr int16_t ExtendedKeyCode(platform::PcScan scan) { return static_cast<int16_t>(scan << 8); }

// The code of the Escape key.
constexpr int16_t kEscapeKeyCode = 27;

}  // namespace lintel
