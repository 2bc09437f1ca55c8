// Files as the door opens them, by the Linux path the resolver gave: a
// descriptor that closes itself, an exclusive lock that survives a rename
// over its file, and whole-file replacement. Failures are the door's error
// numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/os/error_number.h"

namespace lintel::platform {

enum class OpenHow { Read, Write /* create or truncate */, Append /* create, keep */, ReadWrite };

// One open file descriptor, closed on destruction.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int fd() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Each returns 0 or the door's error number.
  int16_t Read(void* buffer, size_t size, size_t& got);
  int16_t Write(const void* buffer, size_t size);
  int16_t ReadAt(int64_t offset, void* buffer, size_t size, size_t& got);
  int16_t WriteAt(int64_t offset, const void* buffer, size_t size);
  int16_t Seek(int64_t offset);
  // Cuts the file to size bytes.
  int16_t Truncate(int64_t size);
  int64_t Size() const;
  int16_t Sync();
  void Close();
  // Gives up ownership of the descriptor without closing it.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// Opens a resolved Linux path without ever waiting; errNumber 0 on success.
// Anything but a regular file is refused (75) by every way that reads, and
// a symbolic link by Append.
FileHandle OpenFile(const std::string& linuxPath, OpenHow how, int16_t& errNumber);

// A file root has just made (a log, on a test run by hand) is given to the
// owner and group of its directory, so that the BBS's user can still write
// it afterwards. Does nothing for other users.
void GiveToDirectoryOwner(int fd, const std::string& linuxPath);

// An exclusive lock on the file at path, held across a rewrite that renames
// a new file over it: locking checks that the locked file is still the file
// at the path. Waits up to timeoutMs for another holder, then reports 70.
// The wait sleeps in the kernel's queue for the lock; a hang-up signal wakes
// it at once and it wakes by itself four times a second, each time calling
// betweenTries, which may end the wait by throwing; a hang-up that it lets
// pass ends the wait with 70.
class ExclusiveLock {
 public:
  ExclusiveLock() = default;
  ~ExclusiveLock();
  ExclusiveLock(ExclusiveLock&&) noexcept;
  ExclusiveLock& operator=(ExclusiveLock&&) noexcept;
  static ExclusiveLock Acquire(const std::string& linuxPath, int timeoutMs, int16_t& errNumber,
                               const std::function<void()>& betweenTries = {});
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Writes the whole content to a temporary file beside linuxPath (beside the
// target of a symbolic link of the door's user's), flushes it to disk and
// renames it over the file, keeping the old file's mode, owner and group.
// A link of another user's, a file of several hard links in a folder others
// may write, and another user's file in a sticky folder are refused (75)
// with a diagnostic. A file of several hard links elsewhere, and a file
// whose directory takes no new file, are rewritten in place with their
// space reserved first, with a diagnostic. 0 or the door's error number.
int16_t ReplaceFileAtomically(const std::string& linuxPath, std::string_view content);

}  // namespace lintel::platform
