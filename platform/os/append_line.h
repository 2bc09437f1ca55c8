// Appending a line to a file that several nodes write at once: the file
// opened for appending only, so each write lands whole at the end whatever
// the others do, and the line written in one write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lintel::platform {

// Appends bytes to the file at linuxPath (created when missing) in one
// write. Never through a symbolic link, and only to a regular file (75).
// 0 or the door's error number.
int16_t AppendToFile(const std::string& linuxPath, std::string_view bytes);

}  // namespace lintel::platform
