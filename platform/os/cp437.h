// Code page 437 as the PC's video memory drew it: the Unicode code point of
// each of the 256 glyph bytes (0 as a blank, the faces and suits for 1-31,
// the house for 127), their UTF-8 forms, and the way back from Unicode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace lintel::platform {

extern const std::array<char32_t, 256> kCp437ToUnicode;

// The glyph of a CP437 byte as UTF-8 bytes, appended to out.
void AppendCp437Utf8(std::string& out, uint8_t ch);
// The CP437 byte whose glyph is this code point, if code page 437 has one.
std::optional<uint8_t> UnicodeToCp437(char32_t codePoint);

}  // namespace lintel::platform
