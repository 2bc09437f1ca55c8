// The descriptor wrapper and the rename-safe exclusive lock.
#include "platform/os/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/os/signals.h"

namespace lintel::platform {

namespace {

// How often a waiting door looks at its line (betweenTries) while it
// sleeps in the lock.
constexpr int kLookEveryMs = 250;

// Sleeps in flock itself, so the kernel hands the lock on the moment it is
// released, in the order the waiters came; every waiting door polling on
// its own clock fell into step and let only a few through each second. A
// hang-up signal or the next look at the line ends the sleep.
int WaitForLock(int fd, int64_t deadline, const std::function<void()>& betweenTries) {
  // A hang-up the caller let pass ends the wait as the budget does.
  if (HangupSignalled()) {
    if (betweenTries) betweenTries();
    return EWOULDBLOCK;
  }
  for (;;) {
    const int64_t left = deadline - MonotonicNowMs();
    if (left <= 0) return EWOULDBLOCK;
    int rc, err;
    {
      // Only the sleep itself is interruptible: betweenTries may end the
      // call, and that runs with the signals as they always are.
      InterruptibleWait wait;
      wait.InterruptAfter(static_cast<int>(std::min<int64_t>(left, kLookEveryMs)));
      // A hang-up just before the sleep would otherwise wait for the alarm.
      rc = HangupSignalled() ? -1 : flock(fd, LOCK_EX);
      err = rc == 0 ? 0 : HangupSignalled() ? EINTR : errno;
    }
    if (rc == 0) return 0;
    if (err != EINTR) return err;
    if (betweenTries) betweenTries();
    if (HangupSignalled()) return EWOULDBLOCK;
  }
}

}  // namespace

FileHandle::~FileHandle() { Close(); }

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int16_t FileHandle::Read(void* buffer, size_t size, size_t& got) {
  got = 0;
  if (fd_ < 0) return kBadFileNumber;
  ssize_t n;
  do n = ::read(fd_, buffer, size);
  while (n < 0 && errno == EINTR);
  if (n < 0) return ErrnoToDoorError(errno, true);
  got = static_cast<size_t>(n);
  return 0;
}

int16_t FileHandle::Write(const void* buffer, size_t size) {
  if (fd_ < 0) return kBadFileNumber;
  const char* p = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoToDoorError(errno, false);
    if (n == 0) return kDiskFull;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int16_t FileHandle::ReadAt(int64_t offset, void* buffer, size_t size, size_t& got) {
  got = 0;
  if (fd_ < 0) return kBadFileNumber;
  ssize_t n;
  do n = ::pread(fd_, buffer, size, offset);
  while (n < 0 && errno == EINTR);
  if (n < 0) return ErrnoToDoorError(errno, true);
  got = static_cast<size_t>(n);
  return 0;
}

int16_t FileHandle::WriteAt(int64_t offset, const void* buffer, size_t size) {
  if (fd_ < 0) return kBadFileNumber;
  const char* p = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = ::pwrite(fd_, p, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoToDoorError(errno, false);
    if (n == 0) return kDiskFull;
    p += n;
    offset += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int16_t FileHandle::Seek(int64_t offset) {
  if (fd_ < 0) return kBadFileNumber;
  if (::lseek(fd_, offset, SEEK_SET) < 0) return ErrnoToDoorError(errno, false);
  return 0;
}

int16_t FileHandle::Truncate(int64_t size) {
  if (fd_ < 0) return kBadFileNumber;
  int rc;
  do rc = ::ftruncate(fd_, size);
  while (rc != 0 && errno == EINTR);
  return rc == 0 ? int16_t{0} : ErrnoToDoorError(errno, false);
}

int64_t FileHandle::Size() const {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

int16_t FileHandle::Sync() {
  if (fd_ < 0) return kBadFileNumber;
  int rc;
  do rc = ::fsync(fd_);
  while (rc != 0 && errno == EINTR);
  // Pipes and character devices have nothing to flush.
  if (rc != 0 && errno != EINVAL && errno != EROFS) return ErrnoToDoorError(errno, false);
  return 0;
}

void FileHandle::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FileHandle OpenFile(const std::string& linuxPath, OpenHow how, int16_t& errNumber) {
  // Opening never waits (a FIFO with no writer would block it for ever) and
  // never makes a terminal the door's own.
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  switch (how) {
    case OpenHow::Read: flags |= O_RDONLY; break;
    case OpenHow::Write: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    // Read back to find an end mark. A log is appended to in a directory
    // other users may share, so it is never written through a link, and
    // every write goes to its end, so that doors logging at once keep
    // every line.
    case OpenHow::Append: flags |= O_RDWR | O_CREAT | O_NOFOLLOW | O_APPEND; break;
    case OpenHow::ReadWrite: flags |= O_RDWR; break;
  }
  int fd;
  do fd = ::open(linuxPath.c_str(), how == OpenHow::Append ? flags & ~O_CREAT : flags, 0666);
  while (fd < 0 && errno == EINTR);
  // A log that is missing is made here, so that the one who made it is known.
  if (fd < 0 && errno == ENOENT && how == OpenHow::Append) {
    do fd = ::open(linuxPath.c_str(), flags | O_EXCL, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) GiveToDirectoryOwner(fd, linuxPath);
    // Another door made it meanwhile.
    if (fd < 0 && errno == EEXIST) {
      do fd = ::open(linuxPath.c_str(), flags & ~O_CREAT, 0666);
      while (fd < 0 && errno == EINTR);
    }
  }
  if (fd < 0) {
    errNumber = ErrnoToDoorError(errno, how == OpenHow::Read);
    return FileHandle();
  }
  FileHandle handle(fd);
  // Only regular files are read: a device or FIFO could be endless or never
  // answer, and DOS refused a directory.
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    errNumber = ErrnoToDoorError(errno, how == OpenHow::Read);
    return FileHandle();
  }
  if (how != OpenHow::Write && !S_ISREG(st.st_mode)) {
    errNumber = kPathFileAccess;
    return FileHandle();
  }
  errNumber = 0;
  return handle;
}

void GiveToDirectoryOwner(int fd, const std::string& linuxPath) {
  if (geteuid() != 0) return;
  struct stat st {};
  if (stat(DirectoryPart(linuxPath).c_str(), &st) != 0 || st.st_uid == 0) return;
  (void)!fchown(fd, st.st_uid, st.st_gid);
}

ExclusiveLock::~ExclusiveLock() {
  if (fd_ >= 0) ::close(fd_);
}

ExclusiveLock::ExclusiveLock(ExclusiveLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

ExclusiveLock& ExclusiveLock::operator=(ExclusiveLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

// The file must exist: locking creates nothing, so a missing file stays the
// reader's 53.
ExclusiveLock ExclusiveLock::Acquire(const std::string& linuxPath, int timeoutMs,
                                     int16_t& errNumber,
                                     const std::function<void()>& betweenTries) {
  const int64_t deadline = MonotonicNowMs() + std::max(timeoutMs, 0);
  for (;;) {
    FileHandle handle = OpenFile(linuxPath, OpenHow::Read, errNumber);
    if (!handle.IsOpen()) return ExclusiveLock();
    int err;
    do err = flock(handle.fd(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    while (err == EINTR);
    if (err == EWOULDBLOCK) err = WaitForLock(handle.fd(), deadline, betweenTries);
    if (err != 0) {
      errNumber = ErrnoToDoorError(err, false);
      return ExclusiveLock();
    }
    // The holder before us may have renamed a new file over the path: then
    // our lock guards an orphan and the path must be locked afresh.
    struct stat held {
    }, atPath{};
    if (fstat(handle.fd(), &held) == 0 && stat(linuxPath.c_str(), &atPath) == 0 &&
        held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino) {
      ExclusiveLock lock;
      lock.fd_ = handle.Release();
      errNumber = 0;
      return lock;
    }
  }
}

}  // namespace lintel::platform
