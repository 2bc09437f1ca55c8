// Drop files of known formats beside the one the configuration names that
// the BBS wrote later: the sign of a configuration that names yesterday's
// file (a stale DOOR.SYS beside the DORINFO1.DEF the BBS has just written).
// Files written within a minute of it count as written with it, as by a
// BBS that writes several formats for every call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lintel {

struct NewerDropFile {
  std::string name;
  int64_t secondsNewer = 0;
};

// path: the drop file's path as the door opens it (DOS or Linux form).
std::vector<NewerDropFile> NewerDropFiles(const std::string& path);

// The warning that names them, with the path as the sysop wrote it.
std::string NewerDropFilesWarning(const std::string& written,
                                  const std::vector<NewerDropFile>& newer);

}  // namespace lintel
