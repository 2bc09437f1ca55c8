// CallLock: flock(2) on the drop file, which a rewrite by rename leaves on
// the file that was read, and the holder found in /proc/locks by the
// file's device and inode.
#include "platform/os/call_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/os/error_number.h"

namespace lintel::platform {
namespace {

// "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; waiters ("->") are
// not holders.
pid_t HolderOf(const struct stat& st) {
  std::ifstream locks("/proc/locks");
  std::string line;
  char device[64];
  std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  while (std::getline(locks, line)) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    if (fields.size() < 6 || fields[1] != "FLOCK") continue;
    if (fields[5] == device) return static_cast<pid_t>(std::stol(fields[4]));
  }
  return 0;
}

}  // namespace

CallLock::~CallLock() {
  if (fd_ >= 0) close(fd_);
}

CallLock::CallLock(CallLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

CallLock& CallLock::operator=(CallLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int16_t CallLock::Take(const std::string& linuxPath, pid_t& holder) {
  holder = 0;
  int fd;
  do fd = open(linuxPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return 0;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 0;
  }
  int rc;
  do rc = flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    return 0;
  }
  const int err = errno;
  close(fd);
  if (err != EWOULDBLOCK) return 0;
  holder = HolderOf(st);
  // The BBS that started the door may keep its own drop file locked.
  if (holder != 0 && holder == getppid()) return 0;
  return kPermissionDenied;
}

}  // namespace lintel::platform
