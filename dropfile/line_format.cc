// ReadLineFormat and the shared line reader of the text formats.
//
// Error labels: 2050 ReadTextLines, 2060 opening, 2070 reading the lines;
// the format's own label and the tens after it for its steps.
#include "dropfile/line_format.h"

#include "door/base/door_error.h"
#include "door/base/text_record_file.h"
#include "dropfile/refusal.h"

namespace lintel {
namespace {

// Reads a text drop file into a list of trimmed lines and lets a format's table and hooks turn
// them into door state. ReadLineFormat runs the steps in a fixed order: defaults, reading, check,
// table, after. ReadTextLines does the file work and refuses a file below the format's minimum
// size, while ReadLines adds the format's advice when the file ends too early.
constexpr int kBlack = 0;

// Must not return: the caller has closed the file and would go on to read from it. A path without
// a separator is named whole, since npos + 1 wraps to 0.
[[noreturn]] void RefuseShortFile(Door& door, const std::string& path, int32_t size,
                                  const LineFormat& format) {
  Refuse({.screenText = "Error reading " + path + "\r\n",
          .foreground = format.tooShortForeground,
          .background = kBlack,
          .diagnostic = "Error reading " + path + ": it holds " + std::to_string(size) +
                        " bytes, and a drop file of its kind has at least " +
                        std::to_string(format.minimumSize) +
                        ": the BBS wrote it empty or cut short; line 1 of " + door.configName +
                        " names it as " + door.dropFileLine,
          // The door's terminal may be the caller's: the file by its name alone.
          .trapMessage = "Error reading " + path.substr(path.find_last_of("/\\") + 1),
          .keyPauseMs = format.tooShortPauseMs});
}

std::vector<std::string> ReadLines(Door& door, const std::string& path, const LineFormat& format) {
  try {
    return ReadTextLines(door, path, format);
  } catch (DoorError& e) {
    if (e.errNumber == kInputPastEnd && !format.pastEndAdvice.empty()) {
      e.detail += format.pastEndAdvice;
    }
    // Rethrows the same error object, with the advice added to its detail.
    throw;
  }
}

}  // namespace

void ReadLineFormat(Door& door, const std::string& path, const LineFormat& format) {
  Labelled(format.label, [&] {
    door.state.dropFileKind = format.kind;
    // Runs before the table, so that a line of the file can replace a default.
    if (format.defaults != nullptr) format.defaults(door);
    auto step = static_cast<int16_t>(format.label + 10);
    std::vector<std::string> lines = Labelled(step, [&] { return ReadLines(door, path, format); });
    if (format.check != nullptr) {
      // The check takes a label of its own only when there is one, so the table's step is label +
      // 20 without it and label + 30 with it.
      step = static_cast<int16_t>(step + 10);
      Labelled(step, [&] { format.check(door, lines); });
    }
    step = static_cast<int16_t>(step + 10);
    Labelled(step, [&] { ApplyLines(door.state, format.rules, lines); });
    if (format.after != nullptr) {
      step = static_cast<int16_t>(step + 10);
      // Last, because it may move the lines away, as DOOR.SYS does.
      Labelled(step, [&] { format.after(door, lines, path); });
    }
  });
}

std::vector<std::string> ReadTextLines(Door& door, const std::string& path,
                                       const LineFormat& format) {
  return Labelled(2050, [&] {
    TextRecordFile file =
        Labelled(2060, [&] { return TextRecordFile::OpenForInput(path, Sharing::Shared); });
    if (const int32_t size = file.Length(); format.minimumSize > 0 && size < format.minimumSize) {
      file.Close();
      RefuseShortFile(door, path, size, format);
    }
    // The list has its full length from the start, so missing lines stay empty and a hook can
    // index any line up to lineCount.
    std::vector<std::string> lines(
        static_cast<size_t>(format.lineCount > 0 ? format.lineCount : 0));
    Labelled(2070, [&] {
      for (std::string& line : lines) {
        // Under the other setting the loop reads on past the end, and the error from ReadLine
        // reaches ReadLines.
        if (format.missing == MissingLines::Empty && file.AtEnd()) break;
        line = Trim(file.ReadLine());
      }
    });
    file.Close();
    return lines;
  });
}

}  // namespace lintel
