// Which open file or device a descriptor or a path is, so that the caller's
// line can be told from the sysop's terminal and from standard error: two
// descriptors are the same when they share the file, or the device behind it.
// /dev/tty counts as the terminal it stands for.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace lintel::platform {

struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  dev_t rdev = 0;       // the device, for a character device
  bool device = false;  // a character device: a tty, a pty, a serial port
};

// nullopt when fd is not open.
std::optional<FileIdentity> IdentityOfFd(int fd);
// nullopt when the path names nothing.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);

// The same file, or two opens of the same device.
bool SameFile(const FileIdentity& a, const FileIdentity& b);
// fd is one of the files (false when fd is not open).
bool FdIsAmong(int fd, const std::vector<FileIdentity>& files);

}  // namespace lintel::platform
