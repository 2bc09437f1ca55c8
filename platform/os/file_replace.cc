// Whole-file replacement: the new content goes to a temporary file beside
// the file, is flushed and renamed over it, keeping its mode, owner and
// group. Node folders are often shared, so links are judged first: a
// symbolic link is followed only when it, every link after it and the file
// it ends at belong to the door's user (a link another user planted is
// refused, never written through), and the replacement is then made beside
// the target; a file with several hard links is rewritten in place so all
// its names keep one file, unless its folder is one other users may write
// (they could have linked it there): then it is refused. A rename refused
// because the file belongs to someone else is an error. Every in-place
// rewrite reserves the space of the new content before writing a byte.
// Temporary files a killed door left behind are removed once an hour old.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/os/diagnostic.h"
#include "platform/os/file_fault.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace lintel::platform {
namespace {

// Older than this, a temporary file of ours belongs to no running rewrite:
// a rewrite takes milliseconds, a stalled network disk some minutes.
constexpr time_t kStaleTemporarySeconds = time_t{60} * 60;
// More links than this in a row is a loop.
constexpr int kMostLinks = 8;

// The file a replacement writes: the path itself, or the end of its links.
struct Target {
  std::string path;
  bool exists = false;
  struct stat st {};
};

int16_t FindTarget(const std::string& linuxPath, Target& target) {
  std::string path = linuxPath;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return ErrnoToDoorError(errno, false);
      target = Target{.path = path, .exists = false};
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (hop > 0 && st.st_uid != geteuid()) return kPathFileAccess;
      target = Target{.path = path, .exists = true, .st = st};
      return 0;
    }
    if (st.st_uid != geteuid()) return kPathFileAccess;
    char buf[4096];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) return ErrnoToDoorError(errno, false);
    const std::string next(buf, static_cast<size_t>(n));
    path = next[0] == '/' ? next : JoinPath(DirectoryPart(path), next);
  }
  return kPathFileAccess;
}

// Makes room for size bytes without changing the content, so that a full
// disk or a file-size limit stops the rewrite before it has written a byte.
int16_t ReserveSpace(int fd, int64_t size) {
  int rc;
  do rc = posix_fallocate(fd, 0, size);
  while (rc == EINTR);
  return rc == 0 ? int16_t{0} : ErrnoToDoorError(rc, false);
}

// Writes content over the file where it lies and cuts it there: the file
// must still be the one judged (no link put in its place meanwhile).
int16_t RewriteInPlace(const Target& target, std::string_view content) {
  int fd;
  do fd = ::open(target.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrnoToDoorError(errno, false);
  FileHandle handle(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != target.st.st_ino ||
      st.st_dev != target.st.st_dev)
    return kPathFileAccess;
  const auto size = static_cast<int64_t>(content.size());
  int16_t err = 0;
  if (size > st.st_size && (err = ReserveSpace(fd, size)) != 0) return err;
  if ((err = handle.WriteAt(0, content.data(), content.size())) != 0) return err;
  if ((err = handle.Truncate(size)) != 0) return err;
  return handle.Sync();
}

int16_t RewriteInPlaceInstead(const Target& target, std::string_view content) {
  const int16_t err = RewriteInPlace(target, content);
  if (err == 0) {
    const std::string path = AbsolutePath(target.path);
    Diagnostic("the directory " + DirectoryPart(path) + " takes no new file, so " + path +
               " was rewritten in place, which a crash could leave half written: let the "
               "door's user write there");
  }
  return err;
}

// Several names share the file: replacing one name would split them. Each
// refusal here is 75, which the description of the fault explains.
int16_t RewriteLinkedFile(const std::string& linuxPath, const Target& target,
                          std::string_view content) {
  const std::string path = AbsolutePath(linuxPath);
  const std::string dir = DirectoryPart(AbsolutePath(target.path));
  const std::string names = std::to_string(target.st.st_nlink) + " names (hard links)";
  struct stat dirSt {};
  if (stat(dir.c_str(), &dirSt) != 0 || (dirSt.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return kPathFileAccess;
  const int16_t err = RewriteInPlace(target, content);
  if (err == 0) {
    Diagnostic(path + " has " + names +
               ", so it was rewritten in place to keep them one file, which a crash could "
               "leave half written: link it symbolically instead");
  }
  return err;
}

// ".NAME.PID.N.tmp", as CreateTemporary names them.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  const std::string head = "." + name + ".", tail = ".tmp";
  if (entry.size() <= head.size() + tail.size() || entry.compare(0, head.size(), head) != 0 ||
      entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  const std::string middle = entry.substr(head.size(), entry.size() - head.size() - tail.size());
  const size_t dot = middle.find('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < middle.size() &&
         middle.find_first_not_of("0123456789.") == std::string::npos &&
         middle.find('.', dot + 1) == std::string::npos;
}

void RemoveStaleTemporaries(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(d)) {
    if (!IsTemporaryOf(entry->d_name, name)) continue;
    struct stat st {};
    if (fstatat(dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && now - st.st_mtime > kStaleTemporarySeconds)
      (void)unlinkat(dirfd(d), entry->d_name, 0);
  }
  closedir(d);
}

// A new file beside the target, or -1 with errno set.
int CreateTemporary(const std::string& dir, const std::string& name, std::string& temp) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = JoinPath(dir, "." + name + "." + std::to_string(getpid()) + "." +
                             std::to_string(++counter) + ".tmp");
    int fd;
    do fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A refusal by the directory rather than by the file: the file itself may
// still be writable.
bool DirectoryRefused(int err) { return err == EACCES || err == EPERM; }

}  // namespace

int16_t ReplaceFileAtomically(const std::string& linuxPath, std::string_view content) {
  Target target;
  if (int16_t err = FindTarget(linuxPath, target)) return err;
  if (target.exists && !S_ISREG(target.st.st_mode)) return kPathFileAccess;
  if (target.exists && target.st.st_nlink > 1) return RewriteLinkedFile(linuxPath, target, content);

  const std::string dir = DirectoryPart(target.path), name = NamePart(target.path);
  RemoveStaleTemporaries(dir, name);
  std::string temp;
  const int fd = CreateTemporary(dir, name, temp);
  if (fd < 0) {
    if (target.exists && DirectoryRefused(errno)) return RewriteInPlaceInstead(target, content);
    return ErrnoToDoorError(errno, false);
  }

  FileHandle handle(fd);
  auto fail = [&](int16_t err) {
    handle.Close();
    ::unlink(temp.c_str());
    return err;
  };
  if (target.exists) {
    // Owner and group as far as this user may give them (root: both; others:
    // a group they belong to), then the mode, which a change of owner clears
    // of its set-id bits.
    if (fchown(fd, target.st.st_uid, target.st.st_gid) != 0)
      (void)!fchown(fd, static_cast<uid_t>(-1), target.st.st_gid);
    (void)fchmod(fd, target.st.st_mode & 07777);
  }
  if (int16_t err = handle.Write(content.data(), content.size())) return fail(err);
  if (int16_t err = handle.Sync()) return fail(err);
  handle.Close();
  if (::rename(temp.c_str(), target.path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    // A sticky directory takes this user's new file but keeps another
    // user's file from being replaced; writing that file in place instead
    // would write wherever a link of theirs pointed.
    if (target.exists && DirectoryRefused(err)) return kPathFileAccess;
    return ErrnoToDoorError(err, false);
  }

  // The rename itself must reach the disk too.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    FileHandle dirHandle(dirFd);
    (void)dirHandle.Sync();
  }
  return 0;
}

}  // namespace lintel::platform
