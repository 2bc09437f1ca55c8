// Numbers as text: the integer and single-precision forms, the parser's
// radixes and blanks, and rounding into integer fields.
#include "door/base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/case_name.h"

namespace lintel {
namespace {

using casename::CaseName;
using casename::PrintTo;

// Checks the conversions between numbers and text, and the rounding into 16 and 32 bits, against
// tables of inputs and expected results. The table of singles serves twice: FormatSingle compares
// each value with its text, and the round-trip test reads the formatted text back and formats it
// again. The parser has its own table, run through both ParseNumber and ParseSingle.
struct SingleCase {
  const char* name;
  float value;
  const char* text;
};

// Seven digits decide the form. 1234567 stays plain while 1e7 needs an exponent; .0000001 fits
// seven places after the point, while 0.00000012 would need eight and becomes 1.2E-07.
constexpr SingleCase kSingles[] = {
    {"Zero", 0.0f, " 0"},
    {"NegativeZero", -0.0f, " 0"},
    {"Whole", 1000.0f, " 1000"},
    {"Half", 0.5f, " .5"},
    {"Third", 1.0f / 3.0f, " .3333333"},
    {"TenMillion", 1e7f, " 1E+07"},
    {"EightDigits", 12345678.0f, " 1.234568E+07"},
    {"SevenDigits", 1234567.0f, " 1234567"},
    {"OneEMinus8", 1e-8f, " 1E-08"},
    {"OneEMinus7", 0.0000001f, " .0000001"},
    {"PointBeforeDigitsTooSmall", 0.00000012f, " 1.2E-07"},
    {"CarryToTenMillion", 9999999.5f, " 1E+07"},
    {"CarryIntoExponent", 99999999.0f, " 1E+08"},
    {"NegativeFraction", -2.5f, "-2.5"},
    {"NegativeWhole", -2.0f, "-2"},
    {"NegativeScientific", -1.5e10f, "-1.5E+10"},
    // 1234568.5 is exact in binary32: a true half on the eighth digit rounds up.
    {"ExactHalfRoundsUp", 1234568.5f, " 1234569"},
    {"MixedPoint", 123.456f, " 123.456"},
    {"SmallFixed", 0.000015f, " .000015"},
    {"Largest", std::numeric_limits<float>::max(), " 3.402823E+38"},
    {"SmallestDenormal", std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
    {"JustBelowTenMillion", 9999999.0f, " 9999999"},
    {"NinesBelowOne", 0.99999999f, " 1"},
};

class FormatSingle : public testing::TestWithParam<SingleCase> {};

TEST_P(FormatSingle, WritesSevenSignificantDigits) {
  EXPECT_EQ(FormatNumber(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, FormatSingle, testing::ValuesIn(kSingles), CaseName);

TEST(FormatInteger, SignCharacterThenDigits) {
  EXPECT_EQ(FormatNumber(int32_t{53}), " 53");
  EXPECT_EQ(FormatNumber(int32_t{-7}), "-7");
  EXPECT_EQ(FormatNumber(int32_t{0}), " 0");
  // Integers have no seven-digit limit: the same value as a single gives 1.234568E+07.
  EXPECT_EQ(FormatNumber(int32_t{12345678}), " 12345678");
  // The magnitude 2147483648 does not fit int32_t, so negating the value before writing its digits
  // would overflow.
  EXPECT_EQ(FormatNumber(std::numeric_limits<int32_t>::min()), "-2147483648");
  // Digits leaves out the blank that stands for a plus sign but keeps a minus.
  EXPECT_EQ(Digits(int32_t{53}), "53");
  EXPECT_EQ(Digits(0.5f), ".5");
  EXPECT_EQ(Digits(-2.0f), "-2");
}

struct ParseCase {
  const char* name;
  const char* text;
  double value;
};

// Blanks, tabs and line ends are skipped even inside a number, so "1 2 3" is 123. Other characters
// that cannot continue the number end it: "&178" stops at the 8 and gives 1 * 8 + 7 = 15.
constexpr ParseCase kParses[] = {
    {"Empty", "", 0},
    {"Blanks", "   ", 0},
    {"LeadingBlanksNegative", "  -3.5xyz", -3.5},
    {"Hex", "&HFF", 255},
    {"HexLower", "&hff", 255},
    {"OctalO", "&O17", 15},
    {"OctalBare", "&17", 15},
    {"OctalStopsAtEight", "&178", 15},
    {"HexWithoutDigits", "&H", 0},
    {"InnerBlanks", "1 2 3", 123},
    {"InnerTabsAndLineEnds", "1\t2\r\n3", 123},
    {"StopsAtLetter", "12AB", 12},
    {"LeadingTabsAndLf", "\t\n 7", 7},
    {"PlusSign", "+4", 4},
    {"BlankAfterSign", "- 3", -3},
    {"Point", ".5", 0.5},
    {"SecondPointStops", "1.2.3", 1.2},
    {"Exponent", "1E3", 1000},
    {"ExponentD", "1d-2", 0.01},
    {"ExponentWithoutDigits", "5E", 5},
    {"ExponentPlus", "2e+2", 200},
    {"NoDigits", "abc", 0},
    {"SignOnly", "-", 0},
    {"CommaStops", "1,5", 1},
    {"TooSmall", "1E-999", 0},
};

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, ReadsTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(ParseNumber(GetParam().text), GetParam().value);
  EXPECT_FLOAT_EQ(ParseSingle(GetParam().text), static_cast<float>(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(Numbers, Parse, testing::ValuesIn(kParses), CaseName);

TEST(ParseNumber, LooksAtOnly128CharactersAfterLeadingBlanks) {
  // Reading the 2 would make the value about ten times larger; counting the three blanks toward
  // the 128 would make it about a thousand times smaller.
  std::string text = "   " + std::string(128, '1') + "2";
  EXPECT_DOUBLE_EQ(ParseNumber(text), ParseNumber(std::string(128, '1')));
}

TEST(ParseNumber, HugeExponentIsInfinite) {
  EXPECT_TRUE(std::isinf(ParseNumber("1E999")));
  EXPECT_LT(ParseNumber("-1E999"), 0);
}

TEST(ParseNumber, RoundTripsFormattedSingles) {
  for (const SingleCase& c : kSingles) {
    // Zeros and the smallest denormal are left out.
    if (c.value == 0 || std::fabs(c.value) < 1e-30f) continue;
    std::string text = FormatNumber(c.value);
    // Texts are compared, not values, because seven digits need not give back the same float: the
    // float nearest to .3333333 is one step below 1.0f / 3.0f.
    EXPECT_EQ(FormatNumber(ParseSingle(text)), text) << c.name;
  }
}

TEST(ToInteger, RoundsHalfToEvenAndClamps) {
  // clang-format off
  struct {
    double in;
    int32_t out16;
    // The least value is written as -2147483647 - 1 because 2147483648 does not fit an int.
    int32_t out32;
  } cases[] = {
      {0.5, 0, 0},        {1.5, 2, 2},         {2.5, 2, 2},         {-0.5, 0, 0},
      {-1.5, -2, -2},     {2.4999, 2, 2},      {2.6, 3, 3},         {40000, 32767, 40000},
      {-40000, -32768, -40000}, {1e12, 32767, 2147483647}, {-1e12, -32768, -2147483647 - 1},
      {std::nan(""), 0, 0}, {INFINITY, 32767, 2147483647}, {-INFINITY, -32768, -2147483647 - 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    // A half goes to the even neighbour, so 1.5 and 2.5 both give 2. 40000 is clamped to 32767
    // here but passes unchanged through ToInt32; NaN gives 0 in both.
    EXPECT_EQ(ToInt16(c.in), c.out16) << c.in;
    EXPECT_EQ(ToInt32(c.in), c.out32) << c.in;
  }
}

}  // namespace
}  // namespace lintel
