// Choosing the drop-file format by the end of the drop file's path, the
// write-back at exit by the format that was read, and the line reader that
// the text formats share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "door/base/door_context.h"

namespace lintel {

// Picks the format from the end of path, runs its reader and returns once
// door.state is filled; a path of no known format ends the program.
void ReadDropFile(Door& door, const std::string& path);

// Whether a file of this name (upper-cased) is a drop file of a known format.
bool IsDropFileName(const std::string& name);

// Writes the caller's state back into the drop file that was read.
void WriteDropFile(Door& door);

// What ReadTextLines does with the lines a file does not have.
enum class MissingLines {
  Empty,  // read as empty lines
  Raise,  // a DoorError kInputPastEnd
};

// Reads up to count lines of path, each trimmed; line n is element n - 1.
// A file shorter than minimumSize bytes (0: no check) ends the program with
// the message of its format.
std::vector<std::string> ReadTextLines(Door& door, const std::string& path, int16_t count,
                                       MissingLines missing, int32_t minimumSize);

}  // namespace lintel
