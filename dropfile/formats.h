// The drop-file formats, one row each: the name the lists give, how the
// path is matched, the kind, the line format where it is one, the reader and
// the write-back. Selection, the write-back and every list of format names
// are made from this one table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "door/base/door_context.h"
#include "dropfile/line_format.h"

namespace lintel {

struct DropFileFormat {
  std::string_view name;  // as the lists and the messages name it
  // Matched in any case at the end of the whole path, or, with withinLast12,
  // anywhere in its last 12 characters (DORINFO1.DEF .. DORINFO9.DEF).
  std::string_view pathEnd;
  bool withinLast12;
  int16_t kind;
  const LineFormat* lines;  // the line format; nullptr for a record or item format
  void (*read)(Door& door, const std::string& path);
  void (*write)(Door& door);  // nullptr: the BBS reads nothing back
  int listed;                 // its place in the lists of names; -1: not listed
};

// In the order selection tries them.
std::span<const DropFileFormat> DropFileFormats();
// The format whose name the path ends with, or nullptr.
const DropFileFormat* FormatOfPath(const std::string& path);
const DropFileFormat* FormatOfKind(int16_t kind);
// The names in list order, "A, B, ... or Z", with a line end after the
// names of the first `wrapAfter` (0: all on one line).
std::string FormatNames(int wrapAfter = 0);

}  // namespace lintel
