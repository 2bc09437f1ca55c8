// The door's own settings: a small text file in the door's folder of
// NAME = VALUE lines, read once into a map, with typed look-ups. Blank
// lines and lines that begin with ; or # are comments; [Section] puts
// "Section." in front of the names after it; names are matched in either
// case; a value may be quoted to keep its outer blanks. A line that is
// none of these, or a value that is not of the type asked for, ends the
// door through the error trap with a diagnostic that names the file, the
// line and what was wrong.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace lintel {

class DoorSettings {
 public:
  // Reads the file (a DOS or Linux path, found as every door file is). A
  // file that does not exist gives no settings: every look-up takes its
  // default.
  static DoorSettings Load(const std::string& path);

  bool Has(std::string_view name) const;
  std::string Text(std::string_view name, std::string_view fallback = {}) const;
  // A whole number, with an optional sign.
  int32_t Number(std::string_view name, int32_t fallback) const;
  // yes/no, on/off, true/false or 1/0.
  bool Flag(std::string_view name, bool fallback) const;
  // Every setting, by its upper-cased name.
  const std::map<std::string, std::string>& All() const { return values_; }

 private:
  [[noreturn]] void BadValue(std::string_view name, const std::string& value,
                             const char* wanted) const;
  std::string file_;
  std::map<std::string, std::string> values_;
};

}  // namespace lintel
