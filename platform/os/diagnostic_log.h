// The log file that keeps every diagnostic line: appended one write per
// line so that doors sharing it never interleave, never written through a
// symbolic or hard link nor into anything but a regular file, and kept
// bounded: past its limit it is moved aside to NAME.1 (the one before that
// is dropped) and a new file begun.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lintel::platform {

// Where a log stops growing and is moved aside.
inline constexpr int64_t kLogLimitBytes = 1024 * 1024;

// Appends line (which ends in a newline) to the log at path. "" when done,
// else why it could not be (the line is then not written).
std::string AppendLogLine(const std::string& path, std::string_view line,
                          int64_t limitBytes = kLogLimitBytes);

}  // namespace lintel::platform
