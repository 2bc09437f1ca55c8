// The shared rules of the text drop files: numbers, the line tables and
// the whole-file write-back.
#include "dropfile/text_rules.h"

#include <algorithm>

#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/base/text_record_file.h"

namespace lintel {

// Moves text between drop file lines and DoorState fields, driven by a format's LineRule table.
// ApplyLines hands each reader its line, WriteLines gathers the writers' texts, and
// ReplaceTextFile puts such a list on disk. The number helpers serve the readers and writers named
// in the tables.
int16_t Number16(std::string_view text) { return ToInt16(ParseNumber(text)); }
int32_t Number32(std::string_view text) { return ToInt32(ParseNumber(text)); }

uint8_t ClampByte(int32_t value) {
  // Clamping comes before the cast, which alone would wrap: 300 becomes 255, not 44.
  return static_cast<uint8_t>(std::clamp<int32_t>(value, 0, 255));
}

int16_t MinuteOfText(std::string_view hhmm) {
  return Clamp16(60 * Number16(Left(hhmm, 2)) + Number16(Right(hhmm, 2)));
}

std::string NumberLine(int32_t value) { return Digits(value); }
std::string NumberLineWithBlank(int32_t value) { return FormatNumber(value); }

void ApplyLines(DoorState& state, std::span<const LineRule> rules,
                const std::vector<std::string>& lines) {
  for (const LineRule& rule : rules) {
    if (rule.read == nullptr) continue;
    size_t index = static_cast<size_t>(rule.line - 1);
    // A rule past the end of a short file still runs, with empty text, so its field may be
    // overwritten.
    rule.read(state, index < lines.size() ? lines[index] : std::string());
  }
}

std::vector<std::string> WriteLines(const DoorState& state, std::span<const LineRule> rules,
                                    int16_t count) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(count));
  for (int16_t line = 1; line <= count; ++line) {
    auto rule = std::find_if(rules.begin(), rules.end(),
                             [line](const LineRule& r) { return r.line == line; });
    if (rule == rules.end() || rule->write == nullptr) continue;
    std::string text = rule->write(state);
    if (rule->writeOnlyWithText && text.empty()) continue;
    out.push_back(std::move(text));
  }
  return out;
}

void ReplaceTextFile(const std::string& path, const std::vector<std::string>& lines) {
  TextRecordFile file = TextRecordFile::OpenForReplace(path, Sharing::Shared);
  for (const std::string& line : lines) file.PrintLine({line});
  file.Close();
}

}  // namespace lintel
