// The caller's keys from the bytes of the line: the arrows and editing keys
// in the forms callers' terminals send them (ESC [ and ESC O sequences, and
// the doorway form of NUL plus a PC scan code), DEL as a backspace, and
// every other byte as itself. The decoder holds its state between bytes, so
// a sequence split across reads, or across two inputs, decodes the same.
#pragma once

#include <cstdint>

namespace lintel {

enum class CallerKeyKind : uint8_t {
  None,  // a byte that is part of a sequence, or one that stands for no key
  Byte,  // a character or a control byte, in `byte`
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Delete,
};

struct CallerKey {
  CallerKeyKind kind = CallerKeyKind::None;
  uint8_t byte = 0;  // for Byte: the character; DEL (127) arrives as a backspace (8)
};

class CallerKeyDecoder {
 public:
  // The key a byte from the caller completes, if any.
  CallerKey Feed(uint8_t b);

 private:
  CallerKey Ground(uint8_t b);
  CallerKey Csi(uint8_t b);

  enum class State : uint8_t { Ground, AfterNul, AfterEscape, Csi, Ss3 };
  State state_ = State::Ground;
  // The first parameter of a CSI sequence (ESC [ 3 ~ is Delete), capped,
  // and whether a second parameter has begun.
  uint16_t csiNumber_ = 0;
  bool csiSeparator_ = false;
  bool afterCr_ = false;
};

}  // namespace lintel
