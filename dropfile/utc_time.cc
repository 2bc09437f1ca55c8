// ParseUtcTime and the calendar arithmetic under it.
#include "dropfile/utc_time.h"

#include <array>

namespace lintel {
namespace {

// Checks a fixed-width text against a pattern, then turns its fields into a day count and adds the
// seconds of the day. The order of the checks matters. DigitsValue subtracts '0' from whatever it
// finds, and DaysInMonth indexes its table by month, so the pattern and the month range must be
// tested before either is used.
int DigitsValue(std::string_view text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<size_t>(month - 1)];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int year, int month, int day) {
  // Counting years from March puts the leap day last, so January and February belong to the year
  // before.
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // Check with 1970-01-01: y is 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080; 584388
  // + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::optional<int64_t> ParseUtcTime(std::string_view text) {
  constexpr std::string_view kForm = "0000-00-00T00:00:00Z";
  if (text.size() != kForm.size()) return std::nullopt;
  for (size_t i = 0; i < kForm.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kForm[i] == '0' ? !digit : text[i] != kForm[i]) return std::nullopt;
  }
  const int year = DigitsValue(text, 0, 4);
  const int month = DigitsValue(text, 5, 2);
  const int day = DigitsValue(text, 8, 2);
  const int hour = DigitsValue(text, 11, 2);
  const int minute = DigitsValue(text, 14, 2);
  const int second = DigitsValue(text, 17, 2);
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  // 60 is a leap second.
  if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
  // Second 60 runs on: 23:59:60 equals the next day's 00:00:00.
  return DaysFromCivil(year, month, day) * 86400 + int64_t{hour} * 3600 + int64_t{minute} * 60 +
         second;
}

}  // namespace lintel
