// The settings table and the check of the environment against it.
#include "platform/os/settings_check.h"

#include <array>
#include <cctype>

namespace lintel::platform {
namespace {

// A setting's name, or the start of a family of names and what may follow it.
enum class Tail { None, ComDigit, Hex, DriveLetter };

struct SettingName {
  std::string_view name;
  Tail tail;
};

constexpr std::array<SettingName, 10> kSettings{{
    {.name = "LINTEL_COM", .tail = Tail::ComDigit},
    {.name = "LINTEL_PORT_", .tail = Tail::Hex},
    {.name = "LINTEL_DRIVE_", .tail = Tail::DriveLetter},
    {.name = "LINTEL_CONSOLE", .tail = Tail::None},
    {.name = "LINTEL_LOG", .tail = Tail::None},
    // on/off: diagnostics also to a pipe or socket on descriptor 2. Off by
    // default: BBS software may forward a door's standard error to the
    // caller (Synchronet does for a Standard I/O door).
    {.name = "LINTEL_STDERR", .tail = Tail::None},
    {.name = "LINTEL_TELNET", .tail = Tail::None},
    {.name = "LINTEL_CHARSET", .tail = Tail::None},
    // Hooks of the door's own tests.
    {.name = "LINTEL_TEST_NO_PAUSES", .tail = Tail::None},
    {.name = "LINTEL_TEST_KEYBOARD_TIMEOUT", .tail = Tail::None},
}};

bool TailFits(Tail tail, std::string_view rest) {
  switch (tail) {
    case Tail::None: return rest.empty();
    case Tail::ComDigit: return rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4';
    case Tail::DriveLetter: return rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z';
    case Tail::Hex:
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

struct OnOffWord {
  std::string_view word;
  bool on;
};

constexpr std::array<OnOffWord, 8> kOnOffWords{{
    {.word = "ON", .on = true},
    {.word = "OFF", .on = false},
    {.word = "YES", .on = true},
    {.word = "NO", .on = false},
    {.word = "TRUE", .on = true},
    {.word = "FALSE", .on = false},
    {.word = "1", .on = true},
    {.word = "0", .on = false},
}};

}  // namespace

std::optional<bool> OnOffValue(std::string_view value) {
  const std::string upper = UpperAscii(value);
  for (const OnOffWord& w : kOnOffWords) {
    if (upper == w.word) return w.on;
  }
  return std::nullopt;
}

bool IsSetting(std::string_view name) {
  for (const SettingName& s : kSettings) {
    if (name.starts_with(s.name) && TailFits(s.tail, name.substr(s.name.size()))) return true;
  }
  return false;
}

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
