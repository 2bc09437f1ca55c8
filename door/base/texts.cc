// Trimming, upper-casing and the substrings.
#include "door/base/texts.h"

#include <algorithm>

#include "platform/os/ascii.h"

namespace lintel {

std::string TrimLeft(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  // A text of nothing but spaces finds no start, and substr(npos) would throw, so it becomes an
  // empty string first.
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  // end is the index of the last character kept, hence the + 1: "AB  " gives end 1 and length 2.
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

std::string UpperCase(std::string_view text) { return ascii::UpperCase(text); }

std::string Left(std::string_view text, size_t count) {
  return std::string(text.substr(0, std::min(count, text.size())));
}

std::string Right(std::string_view text, size_t count) {
  // Capping count at the size keeps the unsigned subtraction from wrapping: Right("ABC", 5) starts
  // at 0.
  return std::string(text.substr(text.size() - std::min(count, text.size())));
}

std::string Mid(std::string_view text, size_t start, size_t count) {
  // A start of 0 would wrap in start - 1 below and make substr throw.
  if (start < 1 || start > text.size()) return {};
  return std::string(text.substr(start - 1, count));
}

bool EndsWith(std::string_view text, std::string_view end) { return text.ends_with(end); }

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace lintel
