// Numbers as text: the sign-character integer form, single precision
// rounded to seven significant digits in fixed or E notation, and the
// reader of decimal, &H hex and &O octal number texts.
#include "door/base/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "door/base/texts.h"

namespace lintel {

namespace {

constexpr int kSignificantDigits = 7;
constexpr size_t kParseLimit = 128;

// Enough digits for the exact decimal value of any float widened to double.
constexpr int kExactPrecision = 115;

bool IsInnerBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The decimal text of a number (digits, one point, exponent) with blanks
// removed, ready for from_chars; empty when the text holds no digit.
std::string CleanDecimal(std::string_view text) {
  std::string out;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsInnerBlank(text[i])) ++i;
  };
  skipBlanks();
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') out += '-';
    ++i;
  }
  bool digits = false, point = false;
  for (;; ++i) {
    skipBlanks();
    if (i >= text.size()) break;
    char c = text[i];
    if (c >= '0' && c <= '9') {
      out += c;
      digits = true;
    } else if (c == '.' && !point) {
      out += c;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return {};
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    std::string exponent = "e";
    skipBlanks();
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
      if (text[i] == '-') exponent += '-';
      ++i;
    }
    bool expDigits = false;
    for (;; ++i) {
      skipBlanks();
      if (i >= text.size() || text[i] < '0' || text[i] > '9') break;
      exponent += text[i];
      expDigits = true;
    }
    if (expDigits) out += exponent;
  }
  return out;
}

template <class T>
T ConvertDecimal(const std::string& clean) {
  T value{};
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Too large becomes infinite, too small zero, as the hardware would round.
    const bool negative = clean[0] == '-';
    const size_t e = clean.find('e');
    const bool tiny = e != std::string::npos && e + 1 < clean.size() && clean[e + 1] == '-';
    value = tiny ? T(0) : std::numeric_limits<T>::infinity();
    if (negative) value = -value;
  }
  return value;
}

// &H and &O (or & alone) integers; digits stop at the first that does not fit.
double ParseRadix(std::string_view text) {
  size_t i = 1;
  int radix = 8;
  if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) {
    radix = 16;
    ++i;
  } else if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) {
    ++i;
  }
  double value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      break;
    if (digit >= radix) break;
    value = value * radix + digit;
  }
  return value;
}

std::string_view NumberText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  return text.substr(i, kParseLimit);
}

std::string SignCharacter(bool negative) { return negative ? "-" : " "; }

}  // namespace

std::string FormatNumber(int32_t value) {
  const int64_t wide = value;
  return SignCharacter(wide < 0) + std::to_string(wide < 0 ? -wide : wide);
}

std::string FormatNumber(float value) {
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return SignCharacter(value < 0) + "Inf";
  if (value == 0) return " 0";

  // The exact decimal expansion of the float, so that the eighth digit is
  // the true one and rounding happens once.
  // The C library's printf gives it exactly, as to_chars would, without
  // the tables to_chars links into the program for it.
  char exact[kExactPrecision + 16];
  const int length = std::snprintf(exact, sizeof exact, "%.*e", kExactPrecision,
                                   std::fabs(static_cast<double>(value)));
  std::string_view text(exact, static_cast<size_t>(length));
  const size_t ePos = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+'), text.data() + text.size(),
                  exponent);

  std::string digits;
  digits += text[0];
  for (size_t i = 2; digits.size() < kSignificantDigits + 1; ++i) digits += text[i];
  const bool roundUp = digits.back() >= '5';
  digits.pop_back();
  if (roundUp) {
    int i = kSignificantDigits - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int n = static_cast<int>(digits.size());
  const int e = exponent - (n - 1);  // value = digits x 10^e
  std::string out = SignCharacter(value < 0);
  if (std::abs(e) <= 7 && e + n <= 7) {
    if (e >= 0) {
      out += digits;
      out.append(static_cast<size_t>(e), '0');
    } else if (n + e > 0) {
      const auto whole = static_cast<size_t>(n) - static_cast<size_t>(-e);
      out += digits.substr(0, whole);
      out += '.';
      out += digits.substr(whole);
    } else {
      out += '.';
      out.append(static_cast<size_t>(-(n + e)), '0');
      out += digits;
    }
    return out;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out += digits.substr(1);
  }
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + exp;
}

double ParseNumber(std::string_view text) {
  std::string_view number = NumberText(text);
  if (!number.empty() && number[0] == '&') return ParseRadix(number);
  std::string clean = CleanDecimal(number);
  return clean.empty() ? 0.0 : ConvertDecimal<double>(clean);
}

float ParseSingle(std::string_view text) {
  std::string_view number = NumberText(text);
  if (!number.empty() && number[0] == '&') return static_cast<float>(ParseRadix(number));
  std::string clean = CleanDecimal(number);
  return clean.empty() ? 0.0f : ConvertDecimal<float>(clean);
}

int16_t ToInt16(double value) {
  if (std::isnan(value)) return 0;
  double r = std::nearbyint(value);  // the default rounding mode: a half to even
  if (r >= 32767.0) return 32767;
  if (r <= -32768.0) return -32768;
  return static_cast<int16_t>(r);
}

int16_t Clamp16(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

int32_t ToInt32(double value) {
  if (std::isnan(value)) return 0;
  double r = std::nearbyint(value);
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

std::string Digits(int32_t value) { return Trim(FormatNumber(value)); }
std::string Digits(float value) { return Trim(FormatNumber(value)); }

}  // namespace lintel
