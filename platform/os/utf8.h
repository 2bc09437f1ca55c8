// UTF-8's rule for a lead byte, the one table that the caller's character
// set and the UTF-8 drop files both read by.
#pragma once

#include <cstdint>
#include <optional>

namespace lintel::platform {

// What a well-formed lead byte says: how many continuation bytes follow it,
// and the range the first of them must lie in (which shuts out overlong
// forms, surrogates and code points past U+10FFFF); later ones are 80-BF.
struct Utf8Lead {
  uint8_t continuations;
  uint8_t secondLow;
  uint8_t secondHigh;
};

// The lead of a sequence of two to four bytes; nothing for ASCII, for a
// continuation byte and for the bytes that never occur in UTF-8.
std::optional<Utf8Lead> FindUtf8Lead(uint8_t byte);

}  // namespace lintel::platform
