// The settings table and the check of the environment against it.
#include "platform/os/settings_check.h"

#include <array>
#include <cctype>

namespace lintel::platform {
namespace {

constexpr std::array<SettingInfo, 10> kSettings{{
    {.name = "LINTEL_COM",
     .tail = SettingTail::ComDigit,
     .shown = "LINTEL_COM1..4",
     .meaning = "the caller's line behind port 1..4: stdio, fd:N, tcp:HOST:PORT or a device path",
     .byDefault = "stdio"},
    {.name = "LINTEL_PORT_",
     .tail = SettingTail::Hex,
     .shown = "LINTEL_PORT_<HEX>",
     .meaning = "the same for a port given by base address",
     .byDefault = "stdio"},
    {.name = "LINTEL_DRIVE_",
     .tail = SettingTail::DriveLetter,
     .shown = "LINTEL_DRIVE_<X>",
     .meaning = "the directory behind DOS drive X:",
     .byDefault = ""},
    {.name = "LINTEL_CONSOLE",
     .tail = SettingTail::None,
     .shown = "LINTEL_CONSOLE",
     .meaning = "the sysop's screen: tty, a terminal device, or none",
     .byDefault = "tty or none"},
    {.name = "LINTEL_TELNET",
     .tail = SettingTail::None,
     .shown = "LINTEL_TELNET",
     .meaning = "on / off (yes / no, 1 / 0): telnet on the line; on for a drop file's socket",
     .byDefault = "off"},
    {.name = "LINTEL_CHARSET",
     .tail = SettingTail::None,
     .shown = "LINTEL_CHARSET",
     .meaning = "cp437 or utf-8: what the caller's terminal speaks",
     .byDefault = "cp437"},
    {.name = "LINTEL_LOG",
     .tail = SettingTail::None,
     .shown = "LINTEL_LOG",
     .meaning = "a file that gets every diagnostic line, appended; none for no file",
     .byDefault = "LINTEL.LOG"},
    {.name = "LINTEL_STDERR",
     .tail = SettingTail::None,
     .shown = "LINTEL_STDERR",
     .meaning = "on / off: diagnostics also to a pipe or socket on standard error",
     .byDefault = "off"},
    // Hooks of the door's own tests.
    {.name = "LINTEL_TEST_NO_PAUSES",
     .tail = SettingTail::None,
     .shown = "",
     .meaning = "",
     .byDefault = ""},
    {.name = "LINTEL_TEST_KEYBOARD_TIMEOUT",
     .tail = SettingTail::None,
     .shown = "",
     .meaning = "",
     .byDefault = ""},
}};

bool TailFits(SettingTail tail, std::string_view rest) {
  switch (tail) {
    case SettingTail::None: return rest.empty();
    case SettingTail::ComDigit: return rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4';
    case SettingTail::DriveLetter: return rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z';
    case SettingTail::Hex:
      if (rest.empty()) return false;
      for (char c : rest) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F')) return false;
      }
      return true;
  }
  return false;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

bool IsSetting(std::string_view name) {
  for (const SettingInfo& s : kSettings) {
    if (name.starts_with(s.name) && TailFits(s.tail, name.substr(s.name.size()))) return true;
  }
  return false;
}

std::span<const SettingInfo> Settings() { return kSettings; }

std::vector<std::string> SettingWarnings(Dos& dos) {
  std::vector<std::string> warnings;
  for (const std::string& name : dos.EnvironmentNames()) {
    const std::string upper = UpperAscii(name);
    if (!upper.starts_with("LINTEL_") || IsSetting(name)) continue;
    std::string text = name + " is not a setting of the door and is ignored";
    if (IsSetting(upper)) {
      text += ": did you mean " + upper + "?";
    } else {
      text += " (beckon --help lists the settings)";
    }
    warnings.push_back(std::move(text));
  }
  return warnings;
}

}  // namespace lintel::platform
