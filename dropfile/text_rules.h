// The rules that all text drop files share: numbers as the leading number
// of a line stored with rounding and clamping, and the line tables that say
// what each line is read into and written back from.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "door/base/door_context.h"
#include "door/base/numbers.h"
#include "door/base/texts.h"

namespace lintel {

// The numeric value of a line in a 16- or 32-bit field.
int16_t Number16(std::string_view text);
int32_t Number32(std::string_view text);
// A value clamped into a byte (Clamp16, for 16 bits, is one of the number rules).
uint8_t ClampByte(int32_t value);
// 60 times the number of the first two characters plus that of the last two ("14:05" gives 845).
int16_t MinuteOfText(std::string_view hhmm);

// One line of a line-per-item drop file: what its text is read into and
// what the write-back writes. A null reader skips the line; a null writer
// leaves it out of the write-back.
using LineReader = void (*)(DoorState&, const std::string&);
using LineWriter = std::string (*)(const DoorState&);
struct LineRule {
  int16_t line;
  LineReader read;
  LineWriter write;
  bool writeOnlyWithText = false;  // the line is left out when its text is empty
};

// Applies the rules in table order to lines[rule.line - 1].
void ApplyLines(DoorState& state, std::span<const LineRule> rules,
                const std::vector<std::string>& lines);
// The write-back texts of lines 1 to count, in line order; lines without a
// writer are left out, and so is an empty line marked writeOnlyWithText.
std::vector<std::string> WriteLines(const DoorState& state, std::span<const LineRule> rules,
                                    int16_t count);
// Replaces the drop file whole with the lines, each ended by CR LF: a
// failure leaves the old file as it was.
void ReplaceTextFile(const std::string& path, const std::vector<std::string>& lines);

// A number as a line: the digits with a minus for negative values, no blanks.
std::string NumberLine(int32_t value);
// A number as FormatNumber writes it: a blank before a non-negative value.
std::string NumberLineWithBlank(int32_t value);

// Binders of a line to a field, for the tables.
template <auto Field>
void ReadText(DoorState& s, const std::string& v) {
  s.*Field = v;
}
template <auto Field>
std::string WriteText(const DoorState& s) {
  return s.*Field;
}
template <auto Field>
void ReadInteger(DoorState& s, const std::string& v) {
  if constexpr (sizeof(s.*Field) == 2)
    s.*Field = Number16(v);
  else
    s.*Field = Number32(v);
}
template <auto Field>
std::string WriteDigits(const DoorState& s) {
  return NumberLine(s.*Field);
}
template <auto Field>
void ReadYesFlag(DoorState& s, const std::string& v) {
  s.*Field = v == "Y" ? -1 : 0;
}
template <auto Field>
std::string WriteYesFlag(const DoorState& s) {
  return s.*Field == -1 ? "Y" : "N";
}
template <auto Field>
void ReadTextIfAny(DoorState& s, const std::string& v) {
  if (!v.empty()) s.*Field = v;
}

}  // namespace lintel
