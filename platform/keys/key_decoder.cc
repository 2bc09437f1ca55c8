// The key matcher and decoder: table first, then the shape of an unknown
// CSI or SS3 sequence so that it is dropped whole, never read as keys.
#include "platform/keys/key_decoder.h"

#include <algorithm>

namespace lintel::platform {

namespace {

constexpr char kEsc = '\x1b';

std::string Extended(PcScan scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// The length of an escape sequence the table does not know, 0 while it is
// not complete yet, or 1 when ESC begins no sequence (a lone Escape).
size_t UnknownSequenceLength(std::string_view b) {
  if (b.size() < 2) return 0;
  auto second = static_cast<unsigned char>(b[1]);
  if (second == '[') {
    size_t i = 2;
    if (b.size() > 2 && b[2] == '[') return b.size() > 3 ? 4 : 0;  // Linux console F keys
    while (i < b.size()) {
      auto c = static_cast<unsigned char>(b[i]);
      if (c >= 0x40 && c <= 0x7E) return i + 1;
      if (c < 0x20 || c > 0x3F) return i;  // broken off: drop what came so far
      ++i;
    }
    return 0;
  }
  if (second == 'O') return b.size() > 2 ? 3 : 0;
  if (second >= 0x20 && second < 0x7F) return 2;  // Alt + a key the PC had no scan code for
  return 1;  // ESC before a control (or ESC ESC): the Escape key itself
}

}  // namespace

KeyMatch MatchKey(std::string_view buffered) {
  KeyMatch best{KeyMatchResult::NoMatch};
  for (const KeySequence& k : KeySequences()) {
    if (k.bytes.size() > buffered.size()) {
      if (k.bytes.starts_with(buffered)) return KeyMatch{KeyMatchResult::Partial};
    } else if (buffered.starts_with(k.bytes) && k.bytes.size() > best.length) {
      best = KeyMatch{KeyMatchResult::Complete, k.bytes.size(), k.scan};
    }
  }
  // ESC O followed by a byte no SS3 key has is an unknown SS3 sequence, not
  // Alt-O: a match that longer rows extend only stands as the whole buffer.
  if (best.result == KeyMatchResult::Complete && best.length < buffered.size()) {
    std::string_view matched = buffered.substr(0, best.length);
    for (const KeySequence& k : KeySequences())
      if (k.bytes.size() > matched.size() && k.bytes.starts_with(matched))
        return KeyMatch{KeyMatchResult::NoMatch};
  }
  return best;
}

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  if (bytes.empty()) return;
  // An Escape whose time ran out before these bytes came stays an Escape
  // (Esc, then x a while later, is not Alt-X).
  if (!buffer_.empty() && nowMs - frontSinceMs_ >= kLoneEscapeMs)
    for (std::string key = DecodeOne(nowMs); !key.empty(); key = DecodeOne(nowMs))
      ready_.push_back(std::move(key));
  if (buffer_.empty()) frontSinceMs_ = nowMs;
  buffer_.append(bytes);
  lastFeedMs_ = nowMs;
}

void KeyDecoder::Consume(size_t n) {
  buffer_.erase(0, n);
  // What is left came with the latest read at the earliest we can tell.
  frontSinceMs_ = lastFeedMs_;
}

std::string KeyDecoder::Next(int64_t nowMs) {
  if (ready_.empty()) return DecodeOne(nowMs);
  std::string key = std::move(ready_.front());
  ready_.pop_front();
  return key;
}

std::string KeyDecoder::DecodeOne(int64_t nowMs) {
  while (!buffer_.empty()) {
    auto first = static_cast<unsigned char>(buffer_[0]);
    if (first != kEsc) {
      Consume(1);
      if (first == '\r' || first == '\n') return "\r";
      if (first == 0x7F || first == '\b') return "\b";
      return std::string(1, static_cast<char>(first));
    }
    KeyMatch m = MatchKey(buffer_);
    if (m.result == KeyMatchResult::Complete) {
      Consume(m.length);
      return Extended(m.scan);
    }
    if (m.result == KeyMatchResult::NoMatch) {
      size_t unknown = UnknownSequenceLength(buffer_);
      if (unknown == 1) {
        Consume(1);
        return "\x1b";
      }
      if (unknown > 1) {
        Consume(unknown);
        continue;
      }
    }
    // The buffer is the start of a sequence: wait for the rest, but not long.
    if (nowMs - frontSinceMs_ < kLoneEscapeMs) return {};
    if (buffer_.size() == 1) {
      Consume(1);
      return "\x1b";
    }
    // Only a key that is complete as it stands (ESC O: Alt-O) survives; a
    // sequence broken off is dropped whole rather than read as letters.
    std::string key;
    for (const KeySequence& k : KeySequences())
      if (k.bytes == buffer_) key = Extended(k.scan);
    Consume(buffer_.size());
    if (!key.empty()) return key;
  }
  return {};
}

int KeyDecoder::PendingMs(int64_t nowMs) const {
  if (!ready_.empty()) return 0;
  if (buffer_.empty()) return -1;
  KeyMatch m = MatchKey(buffer_);
  bool waiting = buffer_[0] == kEsc &&
                 (m.result == KeyMatchResult::Partial ||
                  (m.result == KeyMatchResult::NoMatch && UnknownSequenceLength(buffer_) == 0));
  if (!waiting) return 0;  // a key can be read now
  return static_cast<int>(std::max<int64_t>(0, kLoneEscapeMs - (nowMs - frontSinceMs_)));
}

}  // namespace lintel::platform
