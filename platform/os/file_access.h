// Who may use a file, looked at without opening it: its kind, owner and
// mode, whether the user the door runs as may read and write it, whether
// its directory takes new files (a read-only file system included), and
// when it was last written; and the entries of a directory with theirs.
// For a set-up check that must change nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lintel::platform {

struct FileAccess {
  bool exists = false;
  std::string kind;  // "file", "directory", "named pipe", "device", "socket", "link"
  std::string owner, group;
  unsigned mode = 0;  // the permission bits
  bool readable = false, writable = false;
  bool readOnlyFileSystem = false;
  bool symbolicLink = false;  // the path itself is a link (the rest is of its target)
  int64_t modified = 0;       // seconds since 1970-01-01 UTC
};

// The file at a Linux path, as the user the door runs as sees it; a
// symbolic link is followed (its target is what the door would open).
FileAccess ProbeFile(const std::string& linuxPath);

// "owner bbs, group bbs, mode 0644".
std::string OwnerAndMode(const FileAccess& access);

// The user the door runs as: "bbs (uid 1000)".
std::string UserName();

// Seconds since 1970-01-01 UTC now.
int64_t NowSeconds();

struct DirectoryEntry {
  std::string name;
  bool regular = false;
  int64_t modified = 0;
};

// The entries of a directory (without . and ..); empty when it cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::string& linuxDir);

}  // namespace lintel::platform
