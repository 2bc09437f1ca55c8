// Paths as the door names them: every path goes through the resolver (DOS
// separators, drive letters from LINTEL_DRIVE_X, components matched exactly
// and then case-insensitively), and OS errors become the door's error
// numbers here and nowhere else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/error_number.h"

namespace lintel::platform {

struct Resolved {
  std::string path;       // the Linux path
  int16_t errNumber = 0;  // 0, 53 (last component missing) or 76 (a directory missing)
};

// Resolves a DOS or Linux path. A missing last component is 53 unless
// forCreate, when it keeps the name as given.
Resolved ResolvePath(std::string_view dosPath, bool forCreate);

// Maps an errno value to the door's error number.
int16_t ErrnoToDoorError(int err, bool openingForInput);

// A directory and a name in it as one Linux path.
std::string JoinPath(const std::string& dir, std::string_view name);
// The directory a Linux path names its file in ("." when it names none,
// "/" for a file at the root), and the file's own name.
std::string DirectoryPart(const std::string& path);
std::string NamePart(const std::string& path);

}  // namespace lintel::platform
