// What a sysop reads when a file cannot be used: the path as the door was
// given it, the absolute path it tried (with the current directory when
// the path was relative), and what is wrong in words that say what to fix,
// worked out again from the file system at the moment of the failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lintel::platform {

// Append is a log's: written to, but never through a symbolic link.
enum class FileAction { Read, Write, Append, Lock };

// One clause, without the error number: "BECK!.USR not found in
// /srv/bbs/node1", "C: has no directory: set LINTEL_DRIVE_C", "the
// directory /srv/bbs/node1 cannot be written (to create LINTEL.ERR) ...".
// errNumber: the door's error number the operation gave.
std::string DescribeFileFault(std::string_view givenPath, int16_t errNumber, FileAction action);

// The path a sysop looks for: absolute, from the current directory when
// the path is relative.
std::string AbsolutePath(std::string_view linuxPath);
// The current directory, or "" when it cannot be told.
std::string CurrentDirectory();

}  // namespace lintel::platform
