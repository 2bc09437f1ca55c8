// The line-per-item drop files read one way: each format is a row saying its
// kind, its error label, how many lines it has, what a missing line means,
// the least size a whole file has, its line table and the few steps the table
// cannot say; ReadLineFormat is the one reader that follows such a row.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "door/base/door_context.h"
#include "dropfile/text_rules.h"

namespace lintel {

// What ReadTextLines does with the lines a file does not have.
enum class MissingLines {
  Empty,  // read as empty lines
  Raise,  // a DoorError kInputPastEnd
};

// The colour of the refusal of a file too short, where its format has one.
inline constexpr int kLightRed = 12;

struct LineFormat {
  int16_t kind;
  // The reader's label; the lines are read under label + 10 and each later
  // step present (check, table, after) under the next ten.
  int16_t label;
  int16_t lineCount;
  MissingLines missing;
  int32_t minimumSize;  // a file under this many bytes is refused (0: no check)
  int tooShortForeground = -1;
  int tooShortPauseMs = 0;
  std::string_view pastEndAdvice = {};  // added to the error when lines are missing
  std::span<const LineRule> rules;
  // Fields set before the lines are read, which the table may replace.
  void (*defaults)(Door& door) = nullptr;
  // A refusal of the file by what its lines hold, before the table fills a field.
  void (*check)(Door& door, const std::vector<std::string>& lines) = nullptr;
  // What the table cannot say, after it.
  void (*after)(Door& door, std::vector<std::string>& lines, const std::string& path) = nullptr;
};

void ReadLineFormat(Door& door, const std::string& path, const LineFormat& format);

// Reads up to count lines of path, each trimmed; line n is element n - 1.
// A file shorter than the format's minimum size is refused with the message
// of its format.
std::vector<std::string> ReadTextLines(Door& door, const std::string& path,
                                       const LineFormat& format);

}  // namespace lintel
