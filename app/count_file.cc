// ParseCountFile, the number texts it accepts, and the plea-mode warning.
// Counts are numbers as the door writes them (digits, or a mantissa and an
// exponent once they are large); anything else on a line is a hand edit or
// another program's file, which the door must not take for callers.
#include "app/count_file.h"

#include <cmath>

#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/base/texts.h"
#include "platform/os/diagnostic.h"
#include "platform/os/file_fault.h"

namespace beckon {
namespace {

constexpr const char* kKeptAsItIs =
    ": the door counts nothing and leaves the file as it is; correct it (line 1 is the number "
    "of entries that follow, then one \"NAME\",COUNT line each) or put back a copy";

size_t CountDigits(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return end - at;
}

// A whole item that is a decimal number: sign, digits with an optional
// point, an optional exponent (E or D, as BASIC wrote them).
bool IsNumberText(std::string_view text) {
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  size_t whole = CountDigits(text, at);
  at += whole;
  size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = CountDigits(text, ++at);
    at += fraction;
  }
  if (whole + fraction == 0) return false;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const size_t exponent = CountDigits(text, at);
    if (exponent == 0) return false;
    at += exponent;
  }
  return at == text.size();
}

// A line as a sysop can read it in a diagnostic, between quotes: printable
// bytes kept (a quote or backslash escaped), others as \xNN, a long line cut.
std::string Shown(std::string_view line) {
  constexpr size_t kMost = 40;
  std::string out = "\"";
  for (size_t i = 0; i < line.size() && i < kMost; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c >= 32 && c < 127) {
      out.push_back(static_cast<char>(c));
    } else {
      constexpr const char* kHex = "0123456789ABCDEF";
      out.append("\\x").push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  if (line.size() > kMost) out += "...";
  return out + "\"";
}

// One entry line: "NAME",COUNT, blanks allowed around the items.
CountFileProblem ParseEntry(const std::string& raw, int lineNumber, PlayCountTable& table) {
  const std::string line = lintel::Trim(raw);
  const size_t close = line.size() > 1 && line[0] == '"' ? line.find('"', 1) : std::string::npos;
  const size_t comma = close == std::string::npos ? close : line.find_first_not_of(' ', close + 1);
  if (comma == std::string::npos || line[comma] != ',') {
    return {.line = lineNumber,
            .errNumber = lintel::kTypeMismatch,
            .what = "is " + Shown(raw) + ", not an entry \"NAME\",COUNT"};
  }
  const std::string count = lintel::Trim(std::string_view(line).substr(comma + 1));
  if (!IsNumberText(count)) {
    return {.line = lineNumber,
            .errNumber = lintel::kTypeMismatch,
            .what = "is " + Shown(raw) + ": its count " + Shown(count) + " is not a number"};
  }
  table.names.push_back(line.substr(1, close - 1));
  table.counts.push_back(lintel::ParseSingle(count));
  return {};
}

// What the sysop does when one of the door's own files is missing or ends
// before its first line.
struct FileFix {
  std::string_view file;
  const char* fix;
};
constexpr FileFix kFixes[] = {
    {.file = kModeFile, .fix = "create it holding the plea mode: 0 (every run), 5 or 10"},
    {.file = kExemptFile, .fix = "create it, empty or with the callers never counted, one a line"},
    {.file = kCountFile, .fix = "create it holding 0"},
};

}  // namespace

void AddFileAdvice(lintel::DoorError& e, std::string_view file) {
  if (e.errNumber != lintel::kFileNotFound && e.errNumber != lintel::kInputPastEnd) return;
  for (const FileFix& f : kFixes) {
    if (f.file == file) e.detail.append(": ").append(f.fix);
  }
}

float ReadPleaMode() {
  auto file = lintel::TextRecordFile::OpenForInput(kModeFile, lintel::Sharing::Exclusive);
  float mode = file.ReadNumber();
  file.Close();
  // The number as read stands; a text that is no plea mode is only named.
  auto again = lintel::TextRecordFile::OpenForInput(kModeFile, lintel::Sharing::Exclusive);
  const std::string warning = PleaModeWarning(again.AtEnd() ? "" : again.ReadLine(), mode);
  again.Close();
  if (!warning.empty()) lintel::platform::Warning(warning);
  return mode;
}

std::vector<std::string> ReadAllLines(lintel::TextRecordFile& file) {
  std::vector<std::string> lines;
  while (!file.AtEnd()) lines.push_back(file.ReadLine());
  return lines;
}

CountFileProblem ParseCountFile(const std::vector<std::string>& lines, PlayCountTable& table) {
  table = PlayCountTable{};
  if (lines.empty()) {
    return {.line = 0,
            .errNumber = lintel::kInputPastEnd,
            .what = "is empty: a new count file holds the single line 0"};
  }
  const std::string first = lintel::Trim(lines[0]);
  if (!IsNumberText(first)) {
    return {.line = 1,
            .errNumber = lintel::kTypeMismatch,
            .what = "is " + Shown(lines[0]) + ", not the number of callers"};
  }
  table.entryCount = lintel::ParseSingle(first);
  if (table.entryCount > kMaxEntries) return {};
  if (table.entryCount < 0 || std::floor(table.entryCount) != table.entryCount) {
    return {.line = 1,
            .errNumber = lintel::kTypeMismatch,
            .what = "is " + Shown(lines[0]) + ", not a whole number of callers"};
  }
  // Blank lines at the end are an editor's; inside the table they are not entries.
  size_t last = lines.size();
  while (last > 1 && lintel::Trim(lines[last - 1]).empty()) --last;
  for (size_t i = 1; i < last; ++i) {
    CountFileProblem p = ParseEntry(lines[i], static_cast<int>(i) + 1, table);
    if (!p.ok()) return p;
  }
  const auto entries = static_cast<float>(table.names.size());
  if (entries != table.entryCount) {
    return {.line = 1,
            .errNumber = entries < table.entryCount ? lintel::kInputPastEnd : lintel::kTypeMismatch,
            .what = "says " + first + " callers, but " + std::to_string(table.names.size()) +
                    (table.names.size() == 1 ? " entry follows" : " entries follow")};
  }
  return {};
}

std::string CountFileRefusal(const CountFileProblem& problem) {
  const std::string where = lintel::platform::CurrentDirectory();
  const std::string file = "BECK!.USR" + (where.empty() ? "" : " in " + where);
  if (problem.line == 0) return file + " " + problem.what;
  return file + ": line " + std::to_string(problem.line) + " " + problem.what + kKeptAsItIs;
}

std::string PleaModeWarning(const std::string& firstLine, float mode) {
  const std::string item = lintel::Trim(firstLine.substr(0, firstLine.find(',')));
  const bool known = mode == 0 || mode == 5 || mode == 7 || mode == 10;
  if (known && IsNumberText(item)) return {};
  const char* reading = mode == 0    ? "the plea on every run"
                        : mode == 5  ? "the plea every 5th run"
                        : mode == 10 ? "the plea every 10th run"
                                     : "the plea never";
  return "BECK!.SYS holds " + Shown(item) + ", which is no plea mode; it reads as " +
         lintel::Digits(mode) + " (" + reading +
         "): write 0 (every run), 5 or 10 (every 5th or 10th run up to the 100th) or 7 (never)";
}

void ReadCountFile(lintel::Sharing sharing, PlayCountTable& table) {
  auto file = WithAdvice(
      kCountFile, [sharing] { return lintel::TextRecordFile::OpenForInput(kCountFile, sharing); });
  const CountFileProblem problem = ParseCountFile(ReadAllLines(file), table);
  file.Close();
  if (!problem.ok()) lintel::RaiseDoorError(problem.errNumber, CountFileRefusal(problem));
}

}  // namespace beckon
