// Fuzz entry point: any bytes through the caller's key decoder. No NUL,
// Escape or DEL ever comes out as a character, and the same bytes give the
// same keys however often they are fed to a fresh decoder.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "door/base/caller_keys.h"

namespace {

std::vector<lintel::CallerKey> Keys(const uint8_t* data, size_t size) {
  lintel::CallerKeyDecoder decoder;
  std::vector<lintel::CallerKey> keys;
  for (size_t i = 0; i < size; ++i) {
    const lintel::CallerKey k = decoder.Feed(data[i]);
    if (k.kind == lintel::CallerKeyKind::None) continue;
    if (k.kind == lintel::CallerKeyKind::Byte && (k.byte == 0 || k.byte == 27 || k.byte == 127)) {
      std::abort();
    }
    keys.push_back(k);
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<lintel::CallerKey> first = Keys(data, size);
  const std::vector<lintel::CallerKey> again = Keys(data, size);
  if (first.size() != again.size()) std::abort();
  for (size_t i = 0; i < first.size(); ++i) {
    if (first[i].kind != again[i].kind || first[i].byte != again[i].byte) std::abort();
  }
  return 0;
}
