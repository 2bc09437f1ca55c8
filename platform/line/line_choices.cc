// The caller's character set setting, matched without regard to case.
#include "platform/line/line_choices.h"

#include "platform/os/ascii.h"

namespace lintel::platform {

std::optional<bool> Utf8Choice(std::string_view value) {
  if (ascii::EqualIgnoringCase(value, "cp437")) return false;
  if (ascii::EqualIgnoringCase(value, "utf-8") || ascii::EqualIgnoringCase(value, "utf8")) {
    return true;
  }
  return std::nullopt;
}

}  // namespace lintel::platform
