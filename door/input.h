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

// Reads keys into door.state.inputResult (see the door's documentation of the results).
void GetInput(Door& door, int16_t maxLength, int32_t timeLimit, int16_t foreground,
              int16_t background);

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
