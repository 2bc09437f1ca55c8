// The table of UTF-8's well-formed lead bytes.
#include "platform/os/utf8.h"

#include <array>

namespace lintel::platform {
namespace {

// Looks a byte up by scanning a small table of inclusive ranges and copies out the limits of the
// row it falls in; a byte in no row gives an empty result.
struct LeadRange {
  uint8_t first;
  uint8_t last;
  uint8_t continuations;
  uint8_t secondLow;
  uint8_t secondHigh;
};

// A row ends where the second byte's limits change: ED stands alone because ED A0 would start the
// surrogates at D800, and F4 stops at 8F because F4 90 would be 110000.
constexpr std::array<LeadRange, 8> kLeads{{
    {.first = 0xC2, .last = 0xDF, .continuations = 1, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xE0, .last = 0xE0, .continuations = 2, .secondLow = 0xA0, .secondHigh = 0xBF},
    {.first = 0xE1, .last = 0xEC, .continuations = 2, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xED, .last = 0xED, .continuations = 2, .secondLow = 0x80, .secondHigh = 0x9F},
    {.first = 0xEE, .last = 0xEF, .continuations = 2, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xF0, .last = 0xF0, .continuations = 3, .secondLow = 0x90, .secondHigh = 0xBF},
    {.first = 0xF1, .last = 0xF3, .continuations = 3, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xF4, .last = 0xF4, .continuations = 3, .secondLow = 0x80, .secondHigh = 0x8F},
}};

}  // namespace

std::optional<Utf8Lead> FindUtf8Lead(uint8_t byte) {
  for (const LeadRange& r : kLeads) {
    // No two rows overlap, so the first match is the only one.
    if (byte >= r.first && byte <= r.last) {
      return Utf8Lead{
          .continuations = r.continuations, .secondLow = r.secondLow, .secondHigh = r.secondHigh};
    }
  }
  return std::nullopt;
}

}  // namespace lintel::platform
