// DoorSettings: the file read through TextRecordFile, so its CR LF or LF
// lines, Ctrl-Z and NUL follow the rules of every BBS text file. A bad line
// or value is error 2 (syntax error) or 13 (type mismatch).
#include "lintel/door_settings.h"

#include <charconv>

#include "door/base/door_error.h"
#include "door/base/text_record_file.h"
#include "door/base/texts.h"
#include "platform/os/paths.h"

namespace lintel {
namespace {

// Loads NAME = VALUE lines into a map, from which the getters then answer. Load and the getters
// both pass names through Key, so case and outer blanks do not matter; a name inside a section is
// asked for as "SECTION.NAME". Values stay text until Number or Flag converts them, so a malformed
// number is reported when it is asked for, not at load.
std::string TrimBlanks(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

std::string Key(std::string_view name) { return UpperCase(TrimBlanks(name)); }

}  // namespace

DoorSettings DoorSettings::Load(const std::string& path) {
  DoorSettings settings;
  settings.file_ = path;
  // Only a file that is not found counts as empty settings, leaving the getters their fallbacks;
  // other faults are left to OpenForInput.
  if (platform::ResolvePath(path, false).errNumber == kFileNotFound) return settings;
  TextRecordFile file = TextRecordFile::OpenForInput(path, Sharing::Shared);
  std::string section;
  for (int number = 1; !file.AtEnd(); ++number) {
    const std::string line = TrimBlanks(file.ReadLine());
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    // The size test sends "[]" on to the syntax error below, since it holds no name.
    if (line.front() == '[' && line.back() == ']' && line.size() > 2) {
      section = Key(std::string_view(line).substr(1, line.size() - 2)) + ".";
      continue;
    }
    // The first equals sign splits the line, so "Title = a=b" keeps "a=b" as its value.
    const size_t equals = line.find('=');
    const std::string name = equals == std::string::npos ? "" : Key(line.substr(0, equals));
    if (name.empty()) {
      RaiseDoorError(kSyntaxError, path + " line " + std::to_string(number) + ": \"" + line +
                                       "\" is not NAME = VALUE, [SECTION] or a ; comment");
    }
    std::string value = TrimBlanks(line.substr(equals + 1));
    // Blanks inside the quotes survive because trimming came first; the size test keeps a lone
    // quote from counting as a pair.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // A name given twice in a section keeps its last value.
    settings.values_[section + name] = value;
  }
  file.Close();
  return settings;
}

bool DoorSettings::Has(std::string_view name) const { return values_.contains(Key(name)); }

std::string DoorSettings::Text(std::string_view name, std::string_view fallback) const {
  auto it = values_.find(Key(name));
  return it == values_.end() ? std::string(fallback) : it->second;
}

int32_t DoorSettings::Number(std::string_view name, int32_t fallback) const {
  auto it = values_.find(Key(name));
  if (it == values_.end()) return fallback;
  const std::string& v = it->second;
  // from_chars takes a minus but not a plus, so a leading plus is stepped over.
  const char* begin = v.data() + (v.starts_with('+') ? 1 : 0);
  int32_t n = 0;
  const auto [end, err] = std::from_chars(begin, v.data() + v.size(), n);
  // Comparing end with the end of the value refuses "12x", which from_chars alone would read as
  // 12; err covers overflow and empty text.
  if (err != std::errc() || end != v.data() + v.size() || begin == end) {
    BadValue(name, v, "a whole number");
  }
  return n;
}

bool DoorSettings::Flag(std::string_view name, bool fallback) const {
  auto it = values_.find(Key(name));
  if (it == values_.end()) return fallback;
  const std::string v = UpperCase(it->second);
  if (v == "YES" || v == "ON" || v == "TRUE" || v == "1") return true;
  if (v == "NO" || v == "OFF" || v == "FALSE" || v == "0") return false;
  BadValue(name, it->second, "yes or no");
}

void DoorSettings::BadValue(std::string_view name, const std::string& value,
                            const char* wanted) const {
  RaiseDoorError(kTypeMismatch, file_ + ": " + Key(name) + " is \"" + value + "\", not " + wanted);
}

}  // namespace lintel
