// fstat and stat, compared by inode and by device number.
#include "platform/os/file_identity.h"

#include <sys/stat.h>

namespace lintel::platform {
namespace {

FileIdentity From(const struct stat& st) {
  const bool device = S_ISCHR(st.st_mode);
  return FileIdentity{
      .dev = st.st_dev, .ino = st.st_ino, .rdev = device ? st.st_rdev : 0, .device = device};
}

}  // namespace

std::optional<FileIdentity> IdentityOfFd(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return std::nullopt;
  return From(st);
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return From(st);
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.device && b.device) return a.rdev == b.rdev;
  return a.dev == b.dev && a.ino == b.ino;
}

bool FdIsAmong(int fd, const std::vector<FileIdentity>& files) {
  std::optional<FileIdentity> id = IdentityOfFd(fd);
  if (!id) return false;
  for (const FileIdentity& f : files) {
    if (SameFile(*id, f)) return true;
  }
  return false;
}

}  // namespace lintel::platform
