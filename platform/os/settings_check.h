// The door's own settings by name, so that a variable that looks like one
// but is not (a typing slip, the wrong case) is named to the sysop instead
// of being silently ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/dos.h"

namespace lintel::platform {

// Whether name is one of the door's settings, exactly as the door reads it.
bool IsSetting(std::string_view name);

// An on/off setting's value: on/off, yes/no, true/false or 1/0 in any case;
// nothing for any other text.
std::optional<bool> OnOffValue(std::string_view value);

// One warning for each variable whose name starts with LINTEL_ in any case
// but is no setting of the door.
std::vector<std::string> SettingWarnings(Dos& dos);

}  // namespace lintel::platform
