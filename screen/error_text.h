// The short English texts of the door's error numbers, and the message the
// error trap shows with them on the sysop's local screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/base/door_context.h"

namespace lintel {

// The text of an error number; "Undefined error" for numbers without one.
std::string_view ErrorText(int16_t errNumber);
// The text a sysop's diagnostic line gives the number: ErrorText, except
// that a number the screen shows as "Undefined error" but the platform
// raises is named for what it is (67: "Too many files").
std::string_view SysopErrorText(int16_t errNumber);

// The message on the local screen only, whatever localDisplay says: the
// text blinking light red, then "  Aborting.......", a bell before and after.
void ShowErrorMessage(Door& door, int16_t errNumber);

}  // namespace lintel
