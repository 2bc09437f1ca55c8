// Letter case as DOS and the BBS files know it: ASCII a-z and A-Z only,
// every other byte (CP437 letters, UTF-8) left as it is, whatever the
// locale says. One place for what every layer otherwise writes as a loop.
#pragma once

#include <string>
#include <string_view>

namespace lintel::ascii {

constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline void ToUpper(std::string& text) {
  for (char& c : text) c = Upper(c);
}
inline void ToLower(std::string& text) {
  for (char& c : text) c = Lower(c);
}
inline std::string UpperCase(std::string_view text) {
  std::string out(text);
  ToUpper(out);
  return out;
}
inline std::string LowerCase(std::string_view text) {
  std::string out(text);
  ToLower(out);
  return out;
}

constexpr bool SameLetter(char a, char b) { return Lower(a) == Lower(b); }
constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!SameLetter(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace lintel::ascii
