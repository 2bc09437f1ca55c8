// The door's own settings, by name and described once, so that a variable
// that looks like one but is not (a typing slip, the wrong case) is named to
// the sysop instead of being silently ignored, and so that --help and the
// documents describe the same settings.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/dos.h"

namespace lintel::platform {

// A setting's name, or the start of a family of names and what may follow it.
enum class SettingTail { None, ComDigit, Hex, DriveLetter };

// One setting, described once: --help is made from these rows, and the
// suite checks the manual page and the toolkit guide against them.
struct SettingInfo {
  std::string_view name;  // the name, or a family's start ("LINTEL_COM")
  SettingTail tail;
  std::string_view shown;      // as the documents name it ("LINTEL_COM1..4"); "" for a test hook
  std::string_view meaning;    // what it takes and does, in one line
  std::string_view byDefault;  // its default, "" when it has none
};

// Every setting, in the order --help lists them; the test hooks last.
std::span<const SettingInfo> Settings();

// Whether name is one of the door's settings, exactly as the door reads it.
bool IsSetting(std::string_view name);

// An on/off setting's value: on/off, yes/no, true/false or 1/0 in any case;
// nothing for any other text.
std::optional<bool> OnOffValue(std::string_view value);

// One warning for each variable whose name starts with LINTEL_ in any case
// but is no setting of the door.
std::vector<std::string> SettingWarnings(Dos& dos);

}  // namespace lintel::platform
