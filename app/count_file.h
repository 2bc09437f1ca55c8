// BECK!.USR and BECK!.SYS read strictly: the run counts as a first line
// saying how many entries follow, then one "NAME",COUNT line each; the
// plea mode as one number. A count file of any other shape is refused
// with the line and what is wrong, never read as fewer callers, so that a
// rewrite can never lose the counts it holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_counter.h"
#include "door/base/door_error.h"
#include "door/base/text_record_file.h"

namespace beckon {

inline constexpr const char* kModeFile = "BECK!.SYS";
inline constexpr const char* kExemptFile = "BECK!.SPE";
inline constexpr const char* kCountFile = "BECK!.USR";

// Adds to a missing or empty door file's message what the sysop puts there.
void AddFileAdvice(lintel::DoorError& e, std::string_view file);

// Runs f; a missing or empty file of the door's own gets its fix.
template <class F>
decltype(auto) WithAdvice(std::string_view file, F&& f) {
  try {
    return f();
  } catch (lintel::DoorError& e) {
    AddFileAdvice(e, file);
    throw;
  }
}

// The plea mode, the first number of BECK!.SYS; a text that is no plea
// mode is named in a warning, and the number as read stands.
float ReadPleaMode();

// What is wrong with a count file, on which line (1-based; 0: the whole
// file), and the error number it ends the call with (0: nothing is wrong).
struct CountFileProblem {
  int line = 0;
  int16_t errNumber = 0;
  std::string what;
  bool ok() const { return errNumber == 0; }
};

// Every line of an open input file, in order.
std::vector<std::string> ReadAllLines(lintel::TextRecordFile& file);

// Reads the lines of a count file into table. Line 1 sets entryCount; when
// it is above kMaxEntries the entries are left unread (the counter leaves
// such a file alone). table is complete only when the result is ok().
CountFileProblem ParseCountFile(const std::vector<std::string>& lines, PlayCountTable& table);

// The diagnostic for a refused count file: the problem, where the file is,
// and that it is kept as it is.
std::string CountFileRefusal(const CountFileProblem& problem);

// BECK!.USR read whole into table, opened with the sharing given; a file of
// any other shape is raised as its error with CountFileRefusal's text.
void ReadCountFile(lintel::Sharing sharing, PlayCountTable& table);

// The warning for a plea-mode file whose first item is not one of the plea
// modes 0, 5, 7 and 10 ("" when it is); mode is what the item reads as.
std::string PleaModeWarning(const std::string& firstLine, float mode);

}  // namespace beckon
