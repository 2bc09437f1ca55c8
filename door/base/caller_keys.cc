// CallerKeyDecoder: a byte state machine over the three forms an extended
// key takes on the line. A sequence it does not know is swallowed whole, so
// its bytes never reach an input as letters. A NUL right after a CR is the
// line end of a terminal in telnet's form (CR NUL), not a key's prefix.
#include "door/base/caller_keys.h"

#include <array>

namespace lintel {
namespace {

constexpr uint8_t kNul = 0;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kCr = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kDel = 127;

struct ScanKey {
  uint8_t scan;
  CallerKeyKind kind;
};
// The doorway form: NUL, then the PC scan code of the key.
constexpr std::array<ScanKey, 7> kScanKeys{{
    {.scan = 72, .kind = CallerKeyKind::Up},
    {.scan = 80, .kind = CallerKeyKind::Down},
    {.scan = 75, .kind = CallerKeyKind::Left},
    {.scan = 77, .kind = CallerKeyKind::Right},
    {.scan = 71, .kind = CallerKeyKind::Home},
    {.scan = 79, .kind = CallerKeyKind::End},
    {.scan = 83, .kind = CallerKeyKind::Delete},
}};

struct FinalKey {
  uint8_t final;
  CallerKeyKind kind;
};
// ESC [ x and ESC O x with no parameter.
constexpr std::array<FinalKey, 6> kFinalKeys{{
    {.final = 'A', .kind = CallerKeyKind::Up},
    {.final = 'B', .kind = CallerKeyKind::Down},
    {.final = 'C', .kind = CallerKeyKind::Right},
    {.final = 'D', .kind = CallerKeyKind::Left},
    {.final = 'H', .kind = CallerKeyKind::Home},
    {.final = 'F', .kind = CallerKeyKind::End},
}};

struct TildeKey {
  uint16_t number;
  CallerKeyKind kind;
};
// ESC [ n ~, as the VT220 and its followers number their editing keys.
constexpr std::array<TildeKey, 5> kTildeKeys{{
    {.number = 1, .kind = CallerKeyKind::Home},
    {.number = 7, .kind = CallerKeyKind::Home},
    {.number = 3, .kind = CallerKeyKind::Delete},
    {.number = 4, .kind = CallerKeyKind::End},
    {.number = 8, .kind = CallerKeyKind::End},
}};

CallerKey ScanKeyFor(uint8_t scan) {
  for (const ScanKey& row : kScanKeys) {
    if (row.scan == scan) return {.kind = row.kind};
  }
  return {};
}

CallerKey FinalKeyFor(uint8_t final) {
  for (const FinalKey& row : kFinalKeys) {
    if (row.final == final) return {.kind = row.kind};
  }
  return {};
}

CallerKey TildeKeyFor(uint16_t number) {
  for (const TildeKey& row : kTildeKeys) {
    if (row.number == number) return {.kind = row.kind};
  }
  return {};
}

}  // namespace

CallerKey CallerKeyDecoder::Ground(uint8_t b) {
  const bool afterCr = afterCr_;
  afterCr_ = b == kCr;
  switch (b) {
    case kNul:
      if (!afterCr) state_ = State::AfterNul;
      return {};
    case kEscape: state_ = State::AfterEscape; return {};
    case kDel: return {.kind = CallerKeyKind::Byte, .byte = kBackspace};
    default: return {.kind = CallerKeyKind::Byte, .byte = b};
  }
}

CallerKey CallerKeyDecoder::Csi(uint8_t b) {
  if (b < 0x40 || b > 0x7e) {
    // Only the first parameter names a key; a modifier after it is ignored.
    if (b >= '0' && b <= '9' && !csiSeparator_ && csiNumber_ < 1000) {
      csiNumber_ = static_cast<uint16_t>(csiNumber_ * 10 + (b - '0'));
    }
    if (b == ';') csiSeparator_ = true;
    // A control byte breaks the sequence off and is read as it stands.
    if (b < 0x20) {
      state_ = State::Ground;
      return Ground(b);
    }
    return {};
  }
  state_ = State::Ground;
  if (b == '~') return TildeKeyFor(csiNumber_);
  // ESC [ 1 ; 5 A is an arrow with a modifier; any other number is no key.
  if (csiNumber_ > 1) return {};
  return FinalKeyFor(b);
}

CallerKey CallerKeyDecoder::Feed(uint8_t b) {
  switch (state_) {
    case State::Ground: return Ground(b);
    case State::AfterNul:
      state_ = State::Ground;
      afterCr_ = false;
      return ScanKeyFor(b);
    case State::AfterEscape:
      if (b == '[' || b == 'O') {
        state_ = b == '[' ? State::Csi : State::Ss3;
        csiNumber_ = 0;
        csiSeparator_ = false;
        return {};
      }
      // A lone Escape is no key of the caller's; the byte after it is read as it stands.
      state_ = State::Ground;
      return Ground(b);
    case State::Csi: return Csi(b);
    case State::Ss3: state_ = State::Ground; return FinalKeyFor(b);
  }
  return {};
}

}  // namespace lintel
