// CP437 to UTF-8 by the glyph table, and a UTF-8 reader that accepts only
// well-formed sequences.
#include "platform/charset.h"

#include <array>

#include "platform/cp437.h"

namespace lintel::platform {
namespace {

// The well-formed lead bytes of UTF-8, with the range their second byte
// must lie in (which shuts out overlong forms, surrogates and code points
// past U+10FFFF); later bytes are 80-BF.
struct LeadRange {
  uint8_t first;
  uint8_t last;
  uint8_t continuations;
  uint8_t secondLow;
  uint8_t secondHigh;
};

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

void AppendCp437AsUtf8(std::string_view cp437, std::string& out) {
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
  bool beyondAscii = false;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80) {
      out.push_back(text[at++]);
      continue;
    }
    const LeadRange* range = nullptr;
    for (const LeadRange& r : kLeads) {
      if (lead >= r.first && lead <= r.last) range = &r;
    }
    if (range == nullptr || at + range->continuations >= text.size()) return std::nullopt;
    char32_t codePoint = lead & (0x3F >> range->continuations);
    for (uint8_t k = 1; k <= range->continuations; ++k) {
      const auto byte = static_cast<uint8_t>(text[at + k]);
      const uint8_t low = k == 1 ? range->secondLow : 0x80;
      const uint8_t high = k == 1 ? range->secondHigh : 0xBF;
      if (byte < low || byte > high) return std::nullopt;
      codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    std::optional<uint8_t> glyph = UnicodeToCp437(codePoint);
    if (!glyph) return std::nullopt;
    out.push_back(static_cast<char>(*glyph));
    beyondAscii = true;
    at += 1u + range->continuations;
  }
  if (!beyondAscii) return std::nullopt;
  return out;
}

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
      Start(byte, out);
      continue;
    }
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    low_ = 0x80;
    high_ = 0xBF;
    if (--missing_ > 0) continue;
    if (std::optional<uint8_t> glyph = UnicodeToCp437(codePoint_)) {
      out.push_back(static_cast<char>(*glyph));
    }
  }
}

void Utf8ToCp437::Start(uint8_t byte, std::string& out) {
  if (byte < 0x80) {
    out.push_back(static_cast<char>(byte));
    return;
  }
  for (const LeadRange& r : kLeads) {
    if (byte < r.first || byte > r.last) continue;
    missing_ = r.continuations;
    low_ = r.secondLow;
    high_ = r.secondHigh;
    codePoint_ = byte & (0x3F >> r.continuations);
    return;
  }
  // A stray continuation byte, or one that never occurs in UTF-8.
}

void Utf8ToCp437::Reset() {
  missing_ = 0;
  low_ = 0x80;
  high_ = 0xBF;
}

}  // namespace lintel::platform
