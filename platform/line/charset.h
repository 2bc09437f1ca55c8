// The caller's character set when it is UTF-8: the door's CP437 bytes on
// their way out, and the caller's UTF-8 on its way in, held across reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lintel::platform {

// The door's bytes for a UTF-8 terminal, appended to out: controls, 127 and
// ASCII as they are (so every escape sequence passes untouched), 128-255 as
// their CP437 glyphs.
void AppendCp437AsUtf8(std::string_view cp437, std::string& out);

// A text written in UTF-8 as the CP437 bytes the door shows: only when it
// holds a character beyond ASCII, is well-formed UTF-8 throughout and each
// character has a CP437 glyph; otherwise nothing (the text is CP437 already,
// or cannot be shown).
std::optional<std::string> Utf8TextAsCp437(std::string_view text);

// The caller's UTF-8 as CP437 bytes: a character CP437 has no glyph for,
// and every byte that is not well-formed UTF-8, is dropped.
class Utf8ToCp437 {
 public:
  // Appends the bytes of every character completed by in; an unfinished
  // one is kept for the next call.
  void Decode(std::string_view in, std::string& out);
  // Forgets an unfinished character.
  void Reset();

 private:
  void Start(uint8_t byte, std::string& out);

  char32_t codePoint_ = 0;
  uint8_t missing_ = 0;  // continuation bytes still to come
  uint8_t low_ = 0x80;   // the range the next continuation byte must lie in
  uint8_t high_ = 0xBF;
};

}  // namespace lintel::platform
