// PrintableLine: a byte-by-byte walk that keeps well-formed UTF-8 and
// writes everything else as an escape.
#include "platform/os/diagnostic_text.h"

#include <cstdint>

#include "platform/os/utf8.h"

namespace lintel::platform {
namespace {

constexpr std::string_view kCut = "...";

void Escape(std::string& out, uint8_t byte) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out.append("\\x");
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0xF]);
}

// The length of the well-formed sequence at text[at], 0 when there is none.
size_t SequenceAt(std::string_view text, size_t at) {
  const std::optional<Utf8Lead> lead = FindUtf8Lead(static_cast<uint8_t>(text[at]));
  if (!lead || at + lead->continuations >= text.size()) return 0;
  const auto second = static_cast<uint8_t>(text[at + 1]);
  if (second < lead->secondLow || second > lead->secondHigh) return 0;
  for (size_t i = 2; i <= lead->continuations; ++i) {
    const auto next = static_cast<uint8_t>(text[at + i]);
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return lead->continuations + 1u;
}

}  // namespace

std::string PrintableLine(std::string_view text, size_t limit) {
  std::string out;
  out.reserve(std::min(text.size(), limit) + kCut.size());
  for (size_t at = 0; at < text.size();) {
    std::string piece;
    const auto byte = static_cast<uint8_t>(text[at]);
    size_t used = 1;
    if (byte >= 0x20 && byte < 0x7F) {
      piece.push_back(static_cast<char>(byte));
    } else if (size_t n = byte >= 0x80 ? SequenceAt(text, at) : 0; n > 0) {
      // U+0080-U+009F are the C1 controls: a terminal obeys them as ESC sequences.
      const bool c1 = n == 2 && byte == 0xC2 && static_cast<uint8_t>(text[at + 1]) < 0xA0;
      if (c1) {
        Escape(piece, byte);
        Escape(piece, static_cast<uint8_t>(text[at + 1]));
      } else {
        piece.assign(text.substr(at, n));
      }
      used = n;
    } else {
      Escape(piece, byte);
    }
    if (out.size() + piece.size() > limit) {
      out.append(kCut);
      return out;
    }
    out.append(piece);
    at += used;
  }
  return out;
}

}  // namespace lintel::platform
