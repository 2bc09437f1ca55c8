// A DEC/ECMA-48 style parser for the console device: a state machine whose
// transitions are a constexpr table of byte ranges per state. It only splits
// bytes into glyphs, controls and complete CSI sequences; what they mean is
// the console's business. Collectors are capped and an overflowing sequence
// is dropped whole.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lintel::platform {

enum class ParserState : uint8_t { Ground, Escape, CsiParam, CsiIntermediate, CsiIgnore };

enum class ParserAction : uint8_t {
  None,         // consumed without effect
  Print,        // a glyph
  Execute,      // a control the console acts on (BEL, BS, TAB, LF, CR)
  Clear,        // a new sequence starts: forget what was collected
  Param,        // a digit or ';'
  Collect,      // an intermediate or private-marker byte
  CsiDispatch,  // the final byte of a CSI sequence
};

struct ParserTransition {
  uint8_t first;
  uint8_t last;
  ParserAction action;
  ParserState next;
};

inline constexpr int kMaxParams = 16;
inline constexpr int kMaxIntermediates = 2;
// A parameter larger than this is held at it (no screen is that big anyway).
inline constexpr int kParamLimit = 9999;

struct CsiSequence {
  std::array<int, kMaxParams> params{};  // -1: the parameter was left empty
  int paramCount = 0;
  std::array<uint8_t, kMaxIntermediates> intermediates{};
  int intermediateCount = 0;
  uint8_t final = 0;
  // The parameter n, or fallback when it is missing, empty or 0.
  int Param(int n, int fallback) const {
    return n < paramCount && params[n] > 0 ? params[n] : fallback;
  }
};

class ParserSink {
 public:
  virtual ~ParserSink() = default;
  virtual void Print(uint8_t ch) = 0;
  virtual void Execute(uint8_t control) = 0;
  virtual void Dispatch(const CsiSequence& sequence) = 0;
};

class AnsiParser {
 public:
  explicit AnsiParser(ParserSink& sink) : sink_(sink) {}
  void Feed(std::string_view bytes);
  ParserState State() const { return state_; }

 private:
  void Act(ParserAction action, uint8_t byte);
  void AddParamByte(uint8_t byte);

  ParserSink& sink_;
  ParserState state_ = ParserState::Ground;
  CsiSequence sequence_;
  bool overflow_ = false;
};

}  // namespace lintel::platform
