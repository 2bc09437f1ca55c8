// Choosing the drop-file format by the end of the drop file's path, and the
// write-back at exit by the format that was read.
#pragma once

#include <string>

#include "door/base/door_context.h"

namespace lintel {

// Picks the format from the end of path, runs its reader and returns once
// door.state is filled. A path of no known format, or a file its reader turns
// away, is a DropFileRefusal (dropfile/refusal.h) for start-up to show.
void ReadDropFile(Door& door, const std::string& path);

// Whether a file of this name (upper-cased) is a drop file of a known format.
bool IsDropFileName(const std::string& name);

// Writes the caller's state back into the drop file that was read.
void WriteDropFile(Door& door);

}  // namespace lintel
