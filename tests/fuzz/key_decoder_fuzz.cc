// Fuzz entry point: bytes through the key decoder in pieces, the clock
// stepping between them; every key must be a byte or NUL + a table scan code.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/keys/key_decoder.h"

namespace {
bool KnownScan(uint8_t scan) {
  for (const lintel::platform::KeySequence& k : lintel::platform::KeySequences())
    if (k.scan == scan) return true;
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lintel::platform;
  if (size == 0) return 0;
  const size_t piece = data[0] % 8 + 1;
  const int64_t step = data[0] / 8 * 4;  // 0 to 124 ms between reads
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  KeyDecoder decoder;
  int64_t now = 0;
  auto drain = [&] {
    for (std::string key = decoder.Next(now); !key.empty(); key = decoder.Next(now)) {
      bool ok = key.size() == 1 ||
                (key.size() == 2 && key[0] == '\0' && KnownScan(static_cast<uint8_t>(key[1])));
      if (!ok) std::abort();
    }
  };
  for (size_t at = 0; at < bytes.size(); at += piece, now += step) {
    decoder.Feed(bytes.substr(at, piece), now);
    drain();
  }
  now += kLoneEscapeMs;
  drain();
  if (decoder.PendingMs(now) != -1) std::abort();  // everything settles in the end
  return 0;
}
