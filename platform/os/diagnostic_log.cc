// AppendLogLine: open without following a link, check what was opened,
// move a full log aside under a lock so that two doors never both rotate
// it, then one write.
#include "platform/os/diagnostic_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/files.h"

namespace lintel::platform {
namespace {

constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

std::string ErrnoWhy(int err) {
  if (err == ELOOP) return "it is a symbolic link, which a log is never written through";
  return std::strerror(err);
}

// The log opened for appending, made when missing (and given to the
// directory's owner when root makes it). -1 with why on failure.
int OpenLog(const std::string& path, std::string& why) {
  for (int tries = 0; tries < 3; ++tries) {
    int fd;
    do fd = ::open(path.c_str(), kOpenFlags);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) return fd;
    if (errno != ENOENT) break;
    do fd = ::open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      GiveToDirectoryOwner(fd, path);
      return fd;
    }
    // Another door made it meanwhile: open that one.
    if (errno != EEXIST) break;
  }
  why = ErrnoWhy(errno);
  return -1;
}

enum class Rotation { None, Done, Failed };

// Moves a full log aside. The lock and the check that the path is still
// this file keep two doors from both moving it (the second would drop
// what the first moved).
Rotation MoveAside(int fd, const std::string& path, std::string& why) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return Rotation::Done;  // another door is at it
  struct stat held {
  }, atPath{};
  Rotation result = Rotation::Done;
  if (fstat(fd, &held) == 0 && lstat(path.c_str(), &atPath) == 0 && held.st_dev == atPath.st_dev &&
      held.st_ino == atPath.st_ino) {
    const std::string old = path + ".1";
    if (::rename(path.c_str(), old.c_str()) != 0) {
      why = "it has reached its limit and cannot be moved to " + old + ": " + std::strerror(errno);
      result = Rotation::Failed;
    }
  }
  (void)flock(fd, LOCK_UN);
  return result;
}

}  // namespace

std::string AppendLogLine(const std::string& path, std::string_view line, int64_t limitBytes) {
  std::string why;
  // A log moved aside is opened afresh; a third full file in a row is
  // written anyway rather than looping.
  for (int round = 0; round < 3; ++round) {
    const int fd = OpenLog(path, why);
    if (fd < 0) return why;
    FileHandle handle(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (st.st_nlink > 1) return "it has other names (a hard link), which a log is never written to";
    if (round < 2 && st.st_size + static_cast<int64_t>(line.size()) > limitBytes) {
      const Rotation r = MoveAside(fd, path, why);
      if (r == Rotation::Failed) return why;
      continue;
    }
    // One write, so that doors sharing the file never interleave within a line.
    ssize_t n;
    do n = ::write(fd, line.data(), line.size());
    while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(line.size())) return {};
    return n < 0 ? std::strerror(errno) : "the disk is full";
  }
  return why;
}

}  // namespace lintel::platform
