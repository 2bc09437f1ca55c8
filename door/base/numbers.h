// The one rule for numbers as text: FormatNumber writes integers and
// single-precision values with a sign character (a blank when not
// negative); ParseNumber reads the leading number of a text, 0 when none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lintel {

std::string FormatNumber(int32_t value);
std::string FormatNumber(float value);
std::string FormatNumber(double value) = delete;  // say which precision is meant

// The leading number of text (decimal, &H hex, &O or & octal); 0 when none.
double ParseNumber(std::string_view text);
// The same number rounded once, from its digits, to single precision.
float ParseSingle(std::string_view text);

// A value stored into an integer field: rounded to the nearest whole
// number, a half to the even neighbour, and clamped to the field's range.
int16_t ToInt16(double value);
int32_t ToInt32(double value);
// A whole number stored into a 16-bit field, clamped to its range.
int16_t Clamp16(int32_t value);

// FormatNumber with the blanks at both ends removed.
std::string Digits(int32_t value);
std::string Digits(float value);

}  // namespace lintel
