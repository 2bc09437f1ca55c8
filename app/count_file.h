// BECK!.USR and BECK!.SYS read strictly: the run counts as a first line
// saying how many entries follow, then one "NAME",COUNT line each; the
// plea mode as one number. A count file of any other shape is refused
// with the line and what is wrong, never read as fewer callers, so that a
// rewrite can never lose the counts it holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/run_counter.h"
#include "door/base/text_record_file.h"

namespace beckon {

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

// The warning for a plea-mode file whose first item is not one of the plea
// modes 0, 5, 7 and 10 ("" when it is); mode is what the item reads as.
std::string PleaModeWarning(const std::string& firstLine, float mode);

}  // namespace beckon
