// Turns the bytes of the sysop's terminal into PC keys: the key table's
// sequences, Enter and Backspace in their PC codes, and a lone Escape once
// no further byte has come for a short while (judged on the time passed in,
// so tests step it). Sequences the table does not hold are swallowed whole.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/keys/key_table.h"

namespace lintel::platform {

enum class KeyMatchResult { Complete, Partial, NoMatch };

struct KeyMatch {
  KeyMatchResult result;
  size_t length = 0;  // bytes of the complete match
  PcScan scan{};
};

// Matches buffered bytes against the table. Partial when more bytes could
// still make a longer sequence, even if a shorter one is already complete
// (ESC O is Alt-O, or the start of an SS3 key).
KeyMatch MatchKey(std::string_view buffered);

inline constexpr int kLoneEscapeMs = 50;

class KeyDecoder {
 public:
  void Feed(std::string_view bytes, int64_t nowMs);
  // The next key ("", one byte, or NUL + scan code); "" while none is ready.
  std::string Next(int64_t nowMs);
  // Milliseconds until a pending Escape resolves, or -1 when none waits.
  int PendingMs(int64_t nowMs) const;
  // Bytes fed and not yet taken as keys, and keys not yet read.
  size_t Held() const { return buffer_.size() + ready_.size(); }

 private:
  std::string DecodeOne(int64_t nowMs);
  void Consume(size_t n);

  std::deque<std::string> ready_;  // keys settled before newer bytes came in
  std::string buffer_;
  int64_t frontSinceMs_ = 0;  // when the byte now first in the buffer arrived
  int64_t lastFeedMs_ = 0;
};

}  // namespace lintel::platform
