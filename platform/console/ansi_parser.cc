// The parser's transition table and the actions that fill a CSI sequence.
#include "platform/console/ansi_parser.h"

namespace lintel::platform {

namespace {

using A = ParserAction;
using S = ParserState;

// Rows are tried in order; the first range holding the byte wins. Bytes
// 7, 8, 9, 10 and 13 act; every other byte of the ground state is a glyph,
// as ANSI.SYS showed control characters it had no use for.
constexpr ParserTransition kGround[] = {
    {0x07, 0x0A, A::Execute, S::Ground},
    {0x0D, 0x0D, A::Execute, S::Ground},
    {0x1B, 0x1B, A::Clear, S::Escape},
    {0x00, 0xFF, A::Print, S::Ground},
};

// Inside a sequence the controls still act and the sequence goes on, other
// C0 bytes and DEL are ignored, ESC starts over, CAN and SUB cancel. A byte
// above 0x7E cannot belong to a sequence: a CSI sequence holding one is
// swallowed up to its final byte, so no half of it is ever shown.
constexpr ParserTransition kEscape[] = {
    {0x07, 0x0A, A::Execute, S::Escape},
    {0x0D, 0x0D, A::Execute, S::Escape},
    {0x18, 0x18, A::None, S::Ground},
    {0x1A, 0x1A, A::None, S::Ground},
    {0x1B, 0x1B, A::Clear, S::Escape},
    {0x00, 0x1F, A::None, S::Escape},
    {0x5B, 0x5B, A::Clear, S::CsiParam},
    {0x20, 0x2F, A::None, S::Escape},  // an escape intermediate: wait for its final
    {0x30, 0x7E, A::None, S::Ground},  // ESC + final: nothing ANSI.SYS knew
    {0x7F, 0x7F, A::None, S::Escape},
    {0x80, 0xFF, A::None, S::Ground},
};

constexpr ParserTransition kCsiParam[] = {
    {0x07, 0x0A, A::Execute, S::CsiParam},
    {0x0D, 0x0D, A::Execute, S::CsiParam},
    {0x18, 0x18, A::None, S::Ground},
    {0x1A, 0x1A, A::None, S::Ground},
    {0x1B, 0x1B, A::Clear, S::Escape},
    {0x00, 0x1F, A::None, S::CsiParam},
    {0x30, 0x39, A::Param, S::CsiParam},
    {0x3B, 0x3B, A::Param, S::CsiParam},
    {0x3A, 0x3A, A::None, S::CsiIgnore},
    {0x3C, 0x3F, A::Collect, S::CsiParam},  // private markers: no handler takes them
    {0x20, 0x2F, A::Collect, S::CsiIntermediate},
    {0x40, 0x7E, A::CsiDispatch, S::Ground},
    {0x7F, 0x7F, A::None, S::CsiParam},
    {0x80, 0xFF, A::None, S::CsiIgnore},
};

constexpr ParserTransition kCsiIntermediate[] = {
    {0x07, 0x0A, A::Execute, S::CsiIntermediate},
    {0x0D, 0x0D, A::Execute, S::CsiIntermediate},
    {0x18, 0x18, A::None, S::Ground},
    {0x1A, 0x1A, A::None, S::Ground},
    {0x1B, 0x1B, A::Clear, S::Escape},
    {0x00, 0x1F, A::None, S::CsiIntermediate},
    {0x20, 0x2F, A::Collect, S::CsiIntermediate},
    {0x30, 0x3F, A::None, S::CsiIgnore},
    {0x40, 0x7E, A::CsiDispatch, S::Ground},
    {0x7F, 0x7F, A::None, S::CsiIntermediate},
    {0x80, 0xFF, A::None, S::CsiIgnore},
};

// clang-format off
constexpr ParserTransition kCsiIgnore[] = {
    {0x07, 0x0A, A::Execute, S::CsiIgnore},
    {0x0D, 0x0D, A::Execute, S::CsiIgnore},
    {0x18, 0x18, A::None, S::Ground},
    {0x1A, 0x1A, A::None, S::Ground},
    {0x1B, 0x1B, A::Clear, S::Escape},
    {0x40, 0x7E, A::None, S::Ground},
    {0x00, 0xFF, A::None, S::CsiIgnore},
};
// clang-format on

struct Cell {
  ParserAction action;
  ParserState next;
};
using StateTable = std::array<Cell, 256>;

template <size_t N>
constexpr StateTable Expand(const ParserTransition (&rows)[N], ParserState self) {
  StateTable t{};
  for (int b = 0; b < 256; ++b) {
    t[b] = Cell{A::None, self};
    for (const ParserTransition& r : rows) {
      if (b >= r.first && b <= r.last) {
        t[b] = Cell{r.action, r.next};
        break;
      }
    }
  }
  return t;
}

// The ranges expanded once, at compile time, to one lookup per byte.
// clang-format off
constexpr std::array<StateTable, 5> kTransitions = {
    Expand(kGround, S::Ground),         Expand(kEscape, S::Escape),
    Expand(kCsiParam, S::CsiParam),     Expand(kCsiIntermediate, S::CsiIntermediate),
    Expand(kCsiIgnore, S::CsiIgnore),
};
// clang-format on

}  // namespace

void AnsiParser::Feed(std::string_view bytes) {
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    const Cell& cell = kTransitions[static_cast<size_t>(state_)][byte];
    state_ = cell.next;
    Act(cell.action, byte);
  }
}

void AnsiParser::Act(ParserAction action, uint8_t byte) {
  switch (action) {
    case A::None: return;
    case A::Print: sink_.Print(byte); return;
    case A::Execute: sink_.Execute(byte); return;
    case A::Clear:
      sequence_ = CsiSequence{};
      overflow_ = false;
      return;
    case A::Param: AddParamByte(byte); return;
    case A::Collect:
      if (sequence_.intermediateCount == kMaxIntermediates)
        overflow_ = true;
      else
        sequence_.intermediates[sequence_.intermediateCount++] = byte;
      return;
    case A::CsiDispatch:
      sequence_.final = byte;
      if (!overflow_) sink_.Dispatch(sequence_);
      return;
  }
}

void AnsiParser::AddParamByte(uint8_t byte) {
  CsiSequence& s = sequence_;
  if (s.paramCount == 0) {  // the first byte opens the first parameter
    s.params[0] = -1;
    s.paramCount = 1;
  }
  if (byte == ';') {
    if (s.paramCount == kMaxParams) {
      overflow_ = true;
      return;
    }
    s.params[s.paramCount++] = -1;
    return;
  }
  if (overflow_) return;
  int& p = s.params[s.paramCount - 1];
  int value = (p < 0 ? 0 : p) * 10 + (byte - '0');
  p = value > kParamLimit ? kParamLimit : value;
}

}  // namespace lintel::platform
