// The choice tables and the case-blind match over them.
#include "platform/line/line_choices.h"

#include <array>

#include "platform/os/ascii.h"
#include "platform/os/settings_check.h"

namespace lintel::platform {
namespace {

struct Choice {
  std::string_view name;
  bool on;
};

constexpr std::array<Choice, 3> kCharsetChoices{{
    {.name = "cp437", .on = false},
    {.name = "utf-8", .on = true},
    {.name = "utf8", .on = true},
}};

template <size_t N>
std::optional<bool> Choose(const std::array<Choice, N>& choices, std::string_view value) {
  for (const Choice& c : choices) {
    if (ascii::EqualIgnoringCase(value, c.name)) return c.on;
  }
  return std::nullopt;
}

}  // namespace

std::optional<bool> OnOffChoice(std::string_view value) { return OnOffValue(value); }

std::optional<bool> Utf8Choice(std::string_view value) { return Choose(kCharsetChoices, value); }

}  // namespace lintel::platform
