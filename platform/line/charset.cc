// CP437 to UTF-8 by the glyph table, and a UTF-8 reader that accepts only
// well-formed sequences.
#include "platform/line/charset.h"

#include "platform/os/cp437.h"
#include "platform/os/utf8.h"

namespace lintel::platform {

// Converts between CP437 and UTF-8, with bytes below 0x80 the same in both. Outgoing text needs no
// state, as each CP437 byte is a whole character. The two readers of UTF-8 share the lead-byte and
// glyph lookups but treat bad input differently: the whole-text one gives up at the first fault,
// while the stream decoder drops what it cannot use and carries on. The stream decoder also keeps
// a half-read character in its members, so one decoder must see one caller's bytes in order, with
// Reset wherever input is thrown away.
void AppendCp437AsUtf8(std::string_view cp437, std::string& out) {
  // A lower bound only: ASCII takes one byte each, but a glyph takes two or three, so out may
  // still grow.
  out.reserve(out.size() + cp437.size());
  for (char c : cp437) {
    auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      AppendCp437Utf8(out, byte);
    }
  }
}

std::optional<std::string> Utf8TextAsCp437(std::string_view text) {
  std::string out;
  // Tells converted text from plain ASCII, which yields nothing at the end, as does an empty text.
  bool beyondAscii = false;
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<uint8_t>(text[at]);
    if (byte < 0x80) {
      out.push_back(text[at++]);
      continue;
    }
    const std::optional<Utf8Lead> lead = FindUtf8Lead(byte);
    // The last continuation sits at at + continuations, which must be a valid index: with three
    // bytes of text and a two-continuation lead at 1, 1 + 2 >= 3 refuses the cut-off character
    // before the loop reads past the end.
    if (!lead || at + lead->continuations >= text.size()) return std::nullopt;
    // Keeps the lead's payload bits: for C3 A9 the mask is 0x1F, leaving 3, and the loop makes (3
    // << 6) | 0x29 = 0xE9, é.
    char32_t codePoint = byte & (0x3F >> lead->continuations);
    for (uint8_t k = 1; k <= lead->continuations; ++k) {
      const auto next = static_cast<uint8_t>(text[at + k]);
      // Only the second byte has a range set by its lead; after E0, for one, UTF-8 allows just A0
      // to BF, which shuts out overlong forms.
      const uint8_t low = k == 1 ? lead->secondLow : 0x80;
      const uint8_t high = k == 1 ? lead->secondHigh : 0xBF;
      if (next < low || next > high) return std::nullopt;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    std::optional<uint8_t> glyph = UnicodeToCp437(codePoint);
    if (!glyph) return std::nullopt;
    out.push_back(static_cast<char>(*glyph));
    beyondAscii = true;
    at += 1u + lead->continuations;
  }
  if (!beyondAscii) return std::nullopt;
  return out;
}

// Each input byte appends at most one byte to out, which SystemSerialPort::Take counts on to keep
// its buffer bounded.
void Utf8ToCp437::Decode(std::string_view in, std::string& out) {
  for (char c : in) {
    auto byte = static_cast<uint8_t>(c);
    if (missing_ == 0) {
      Start(byte, out);
      continue;
    }
    if (byte < low_ || byte > high_) {
      // The character broke off; this byte may begin the next one.
      missing_ = 0;
      // The byte is looked at again as a first byte, so C3 followed by 41 loses the C3 but still
      // gives A.
      Start(byte, out);
      continue;
    }
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    // The lead's narrower range held for the second byte only; any later one may be 80 to BF.
    low_ = 0x80;
    high_ = 0xBF;
    if (--missing_ > 0) continue;
    if (std::optional<uint8_t> glyph = UnicodeToCp437(codePoint_)) {
      out.push_back(static_cast<char>(*glyph));
    }
  }
}

// Called only with missing_ at 0. It either settles the byte at once or sets up all four members
// for the continuations; a dropped byte leaves missing_ at 0, so the next byte starts afresh.
void Utf8ToCp437::Start(uint8_t byte, std::string& out) {
  if (byte < 0x80) {
    out.push_back(static_cast<char>(byte));
    return;
  }
  // A stray continuation byte, or one that never occurs in UTF-8, is dropped.
  const std::optional<Utf8Lead> lead = FindUtf8Lead(byte);
  if (!lead) return;
  missing_ = lead->continuations;
  low_ = lead->secondLow;
  high_ = lead->secondHigh;
  codePoint_ = byte & (0x3F >> lead->continuations);
}

// codePoint_ may keep its old bits, since Start overwrites it before any continuation is added.
void Utf8ToCp437::Reset() {
  missing_ = 0;
  low_ = 0x80;
  high_ = 0xBF;
}

}  // namespace lintel::platform
