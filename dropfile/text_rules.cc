// The shared rules of the text drop files: trimming, numbers, safe
// substrings, the line tables, the whole-file write-back and the local
// messages of the readers.
#include "dropfile/text_rules.h"

#include <algorithm>
#include <array>

#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/base/text_record_file.h"
#include "platform/os/signals.h"

namespace lintel {

std::string Left(std::string_view text, size_t count) {
  return std::string(text.substr(0, std::min(count, text.size())));
}

std::string Right(std::string_view text, size_t count) {
  return std::string(text.substr(text.size() - std::min(count, text.size())));
}

std::string Mid(std::string_view text, size_t start, size_t count) {
  if (start < 1 || start > text.size()) return {};
  return std::string(text.substr(start - 1, count));
}

bool EndsWith(std::string_view text, std::string_view end) { return text.ends_with(end); }

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

int16_t Number16(std::string_view text) { return ToInt16(ParseNumber(text)); }
int32_t Number32(std::string_view text) { return ToInt32(ParseNumber(text)); }

int16_t Clamp16(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

uint8_t ClampByte(int32_t value) { return static_cast<uint8_t>(std::clamp<int32_t>(value, 0, 255)); }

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

void ShowLocalMessage(Door& door, const std::string& text, int foreground, int background) {
  door.local.Bell();
  if (foreground >= 0) door.local.SetColour(foreground, background);
  door.local.Print(text + "\r\n");
  door.local.Present();
}

void PauseForKey(Door& door, int ms) {
  if (door.skipPauses) return;
  const int64_t deadline = door.clock.MonotonicMs() + ms;
  while (door.keyboard.ReadKey().empty() && !platform::HangupSignalled()) {
    int64_t remaining = deadline - door.clock.MonotonicMs();
    if (remaining <= 0) return;
    std::array<int, 2> fds{door.keyboard.WaitFd(), platform::HangupWakeFd()};
    door.clock.Wait(fds, static_cast<int>(std::min<int64_t>(remaining, 100)));
  }
}

}  // namespace lintel
