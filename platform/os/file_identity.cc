// fstat and stat, compared by inode and by device number; /dev/tty asked
// with TIOCGDEV which terminal it stands for.
#include "platform/os/file_identity.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

namespace lintel::platform {
namespace {

// /dev/tty: the controlling terminal of whoever opens it.
constexpr unsigned kTtyMajor = 5;
constexpr unsigned kTtyMinor = 0;

bool StandsForAnother(const struct stat& st) {
  return S_ISCHR(st.st_mode) && major(st.st_rdev) == kTtyMajor && minor(st.st_rdev) == kTtyMinor;
}

// The terminal behind an open /dev/tty. The kernel answers in its own
// encoding of a device number.
bool RealDevice(int fd, dev_t& dev) {
  unsigned int encoded = 0;
  if (ioctl(fd, TIOCGDEV, &encoded) != 0) return false;
  dev = makedev((encoded >> 8) & 0xFFFu, (encoded & 0xFFu) | ((encoded >> 12) & 0xFFF00u));
  return true;
}

FileIdentity From(const struct stat& st) {
  const bool device = S_ISCHR(st.st_mode);
  return FileIdentity{
      .dev = st.st_dev, .ino = st.st_ino, .rdev = device ? st.st_rdev : 0, .device = device};
}

}  // namespace

std::optional<FileIdentity> IdentityOfFd(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return std::nullopt;
  FileIdentity id = From(st);
  if (StandsForAnother(st)) (void)RealDevice(fd, id.rdev);
  return id;
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  FileIdentity id = From(st);
  if (StandsForAnother(st)) {
    int fd;
    do fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    // Without a controlling terminal it stands for nothing that can be used.
    if (fd < 0) return std::nullopt;
    const bool known = RealDevice(fd, id.rdev);
    close(fd);
    if (!known) return std::nullopt;
  }
  return id;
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
