// A UTF-8 caller's character set: the door's CP437 on the way out, the
// caller's UTF-8 on the way in, whole, byte by byte and split anywhere.
#include "platform/line/charset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace lintel::platform {
namespace {

using casename::CaseName;
using casename::PrintTo;

using namespace std::string_literals;

// Converts text between the door's CP437 and a caller's UTF-8 and compares the bytes. The outgoing
// side is a plain append, but the incoming Utf8ToCp437 keeps an unfinished character between
// calls, so its cases run whole, byte by byte and cut at every single position, all through
// DecodeInPieces. The round trip joins both directions. Utf8TextAsCp437 is stricter than the
// decoder: it refuses a text that the decoder would only drop characters from.
struct OutCase {
  const char* name;
  std::string cp437;
  std::string utf8;
};

const OutCase kOut[] = {
    {"Ascii", "Hello, caller!", "Hello, caller!"},
    {"BoxDrawing", "\xd5\xcd\xb8\r\n\xb3 \xb3\r\n\xd4\xcd\xbe", "╒═╕\r\n│ │\r\n╘═╛"},
    {"Shades", "\xb0\xb1\xb2\xdb", "░▒▓█"},
    {"EscapeSequencesUntouched", "\x1b[2J\x1b[1;37;44m\xc9\x1b[12;40H\x1b[0m",
     "\x1b[2J\x1b[1;37;44m╔\x1b[12;40H\x1b[0m"},
    {"ControlsAsTheyAre", "\0\a\b\t\n\r\x18\x19\x1a\x1b\x7f"s, "\0\a\b\t\n\r\x18\x19\x1a\x1b\x7f"s},
    {"HighHalf", "\x80\x81\x9b\xe0\xe1\xfe\xff", "Çü¢αß■\u00a0"},
};

TEST(Cp437AsUtf8, EachCase) {
  for (const OutCase& c : kOut) {
    // Text already in the buffer must survive, as the conversion appends to it.
    std::string out = "kept";
    AppendCp437AsUtf8(c.cp437, out);
    EXPECT_EQ(out, "kept" + c.utf8) << c.name;
  }
}

// Input that is malformed or has no glyph is left out without a substitute, and the bytes after it
// still decode: a broken-off \xe2 followed by \xc3\xa9 gives just \x82, the é.
struct InCase {
  const char* name;
  std::string utf8;
  std::string cp437;
};

const std::vector<InCase>& InCases() {
  // Some literals are split because a hex escape takes in every hex digit after it: "\x81ber"
  // would read b and e as part of the number.
  static const std::vector<InCase> cases = {
      {"Ascii", "hello\r", "hello\r"},
      {"BoxDrawing", "╒═╕", "\xd5\xcd\xb8"},
      {"Arrows", "↑↓→←", "\x18\x19\x1a\x1b"},
      {"Accents", "café über",
       "caf\x82 \x81"
       "ber"},
      {"EscapeSequence", "\x1b[A\x1b[2~", "\x1b[A\x1b[2~"},
      {"ControlsAndNul", "\0\x03\x7f"s, "\0\x03\x7f"s},
      {"NoGlyphDropped", "a€b✓c", "abc"},
      {"FourByteDropped", "x😀y", "xy"},
      {"C1ControlDropped", "\xc2\x9bz", "z"},
      {"StrayContinuationDropped",
       "\x80\xbf"
       "a",
       "a"},
      {"OverlongDropped",
       "\xc0\xaf\xc1\xbf\xe0\x80\xaf"
       "a",
       "a"},
      {"SurrogateDropped",
       "\xed\xa0\x80"
       "a",
       "a"},
      {"BeyondUnicodeDropped",
       "\xf4\x90\x80\x80\xf5\x80"
       "a",
       "a"},
      {"NeverInUtf8Dropped",
       "\xfe\xff"
       "a",
       "a"},
      {"BrokenOffThenAscii", "\xe2\x95x", "x"},
      {"BrokenOffThenNewCharacter", "\xe2\xc3\xa9", "\x82"},
      {"HighestWithGlyph", "\u00a0■", "\xff\xfe"},
  };
  return cases;
}

// The cuts must be in ascending order and within the input, as each piece runs from the last cut
// to the next. One decoder serves all pieces, so a character split by a cut can be completed by
// the next call. With no cuts the whole input goes through the final call.
std::string DecodeInPieces(const std::string& in, const std::vector<size_t>& cuts) {
  Utf8ToCp437 decoder;
  std::string out;
  size_t from = 0;
  for (size_t cut : cuts) {
    decoder.Decode(std::string_view(in).substr(from, cut - from), out);
    from = cut;
  }
  decoder.Decode(std::string_view(in).substr(from), out);
  return out;
}

class Utf8ToCp437Test : public ::testing::TestWithParam<InCase> {};

TEST_P(Utf8ToCp437Test, Whole) { EXPECT_EQ(DecodeInPieces(GetParam().utf8, {}), GetParam().cp437); }

TEST_P(Utf8ToCp437Test, ByteByByte) {
  std::vector<size_t> cuts;
  for (size_t i = 1; i < GetParam().utf8.size(); ++i) cuts.push_back(i);
  EXPECT_EQ(DecodeInPieces(GetParam().utf8, cuts), GetParam().cp437);
}

TEST_P(Utf8ToCp437Test, SplitAnywhere) {
  // Starting at 1 and stopping before the size leaves both pieces non-empty.
  for (size_t cut = 1; cut < GetParam().utf8.size(); ++cut) {
    EXPECT_EQ(DecodeInPieces(GetParam().utf8, {cut}), GetParam().cp437) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Charset, Utf8ToCp437Test, ::testing::ValuesIn(InCases()), CaseName);

// Every byte the door can send comes back as itself when a caller's
// terminal echoes it, whole and byte by byte.
TEST(Charset, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // Bytes below 128 pass unchanged both ways, control codes included; the upper half becomes
  // longer UTF-8 sequences, which the second pass below cuts in the middle.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string utf8;
  AppendCp437AsUtf8(all, utf8);
  EXPECT_EQ(DecodeInPieces(utf8, {}), all);
  std::vector<size_t> cuts;
  for (size_t i = 1; i < utf8.size(); ++i) cuts.push_back(i);
  EXPECT_EQ(DecodeInPieces(utf8, cuts), all);
}

TEST(Charset, ResetForgetsAnUnfinishedCharacter) {
  Utf8ToCp437 decoder;
  std::string out;
  decoder.Decode("\xe2\x95", out);
  // Without the reset, \x92 would complete \xe2\x95 to ╒ and the result would be \xd5 and a. After
  // it, \x92 is a stray continuation byte and is dropped.
  decoder.Reset();
  decoder.Decode(
      "\x92"
      "a",
      out);
  EXPECT_EQ(out, "a");
}

// A name or a line the sysop wrote in UTF-8, as the door's own bytes: only
// whole, well-formed UTF-8 whose every character code page 437 can show.
TEST(Utf8TextAsCp437, OnlyWholeShowableUtf8) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> cp437;
  };
  // No value means there is nothing to convert, which covers plain ASCII and the empty text as
  // well as refusals. "JOS\x90 DOE" is refused because \x90 can't begin a UTF-8 character.
  const Case cases[] = {
      {"Accents", "Jos\xc3\xa9 M\xc3\xbcller", "Jos\x82 M\x81ller"},
      {"BoxAndGreek", "\xe2\x95\x94\xce\xb1", "\xc9\xe0"},
      {"AsciiIsAlreadyCp437", "JOHN DOE", std::nullopt},
      {"Cp437BytesAreNoUtf8", "JOS\x90 DOE", std::nullopt},
      {"CutShort", "Jos\xc3", std::nullopt},
      {"Overlong", "\xc0\xa9", std::nullopt},
      {"NoGlyph", "\xe2\x82\xac uro", std::nullopt},  // the euro sign
      {"Empty", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8TextAsCp437(c.text), c.cp437) << c.name;
}

}  // namespace
}  // namespace lintel::platform
