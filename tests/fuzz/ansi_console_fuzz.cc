// Fuzz entry point: bytes through the console device, in pieces whose sizes
// the first byte chooses; the cursor and window must stay on the screen.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/console/local_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lintel::platform;
  if (size == 0) return 0;
  const size_t piece = data[0] % 16 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  LocalScreen local;
  local.SetWindow(1, 23);
  for (size_t at = 0; at < bytes.size(); at += piece) {
    local.Write(bytes.substr(at, piece));
    const TextScreen& s = local.Screen();
    if (s.cursorRow < 1 || s.cursorRow > kScreenRows || s.cursorColumn < 1 ||
        s.cursorColumn > kScreenColumns || s.windowTop != 1 || s.windowBottom != 23)
      std::abort();
  }
  return 0;
}
