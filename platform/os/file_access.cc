// ProbeFile with stat(2) and faccessat(2) for the effective user, owners
// named from /etc/passwd and /etc/group, and ListDirectory with opendir(3).
#include "platform/os/file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/os/run_user.h"

namespace lintel::platform {
namespace {

// Gathers file facts from metadata calls, without opening the files themselves. ProbeFile asks
// about the link first, then its target, then the kernel's verdict on reading and writing, and
// OwnerAndMode words the result. Failures come back as default fields or skipped entries, not as
// errors.
std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "file";
  if (S_ISDIR(mode)) return "directory";
  if (S_ISFIFO(mode)) return "named pipe";
  if (S_ISSOCK(mode)) return "socket";
  if (S_ISLNK(mode)) return "link";
  return "device";
}

// A number still tells the sysop whose file it is.
std::string NameIn(const char* database, unsigned id) {
  std::string name = NameInDatabase(database, id);
  return name.empty() ? std::to_string(id) : name;
}

std::string UserOf(uid_t uid) { return NameIn("/etc/passwd", uid); }

std::string GroupOf(gid_t gid) { return NameIn("/etc/group", gid); }

// AT_EACCESS judges by the effective user, where the default is the real one. readOnlyFs is only
// ever set, so one flag can serve several calls.
bool Allowed(const std::string& path, int how, bool& readOnlyFs) {
  if (faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0) return true;
  if (errno == EROFS) readOnlyFs = true;
  return false;
}

}  // namespace

FileAccess ProbeFile(const std::string& linuxPath) {
  FileAccess a;
  struct stat st {};
  a.symbolicLink = lstat(linuxPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  // Any failure counts as missing, so a dangling link ends with symbolicLink true and exists
  // false.
  if (stat(linuxPath.c_str(), &st) != 0) return a;
  a.exists = true;
  a.kind = KindOf(st.st_mode);
  a.owner = UserOf(st.st_uid);
  a.group = GroupOf(st.st_gid);
  // The mask drops the file type but keeps the set-id and sticky bits: 0100644 becomes 0644.
  a.mode = static_cast<unsigned>(st.st_mode & 07777);
  a.modified = static_cast<int64_t>(st.st_mtime);
  a.readable = Allowed(linuxPath, R_OK, a.readOnlyFileSystem);
  a.writable = Allowed(linuxPath, W_OK, a.readOnlyFileSystem);
  return a;
}

std::string OwnerAndMode(const FileAccess& access) {
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", access.mode);
  return "owner " + access.owner + ", group " + access.group + ", mode " + mode;
}

std::string UserName() {
  const uid_t uid = geteuid();
  return UserOf(uid) + " (uid " + std::to_string(uid) + ")";
}

int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

std::vector<DirectoryEntry> ListDirectory(const std::string& linuxDir) {
  std::vector<DirectoryEntry> entries;
  DIR* dir = opendir(linuxDir.c_str());
  if (dir == nullptr) return entries;
  // A read error also returns null, so the list may then be partial.
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Flags of 0 follow links: a link to a regular file counts as regular, and a dangling one is
    // left out.
    if (fstatat(dirfd(dir), e->d_name, &st, 0) != 0) continue;
    entries.push_back({.name = name,
                       .regular = S_ISREG(st.st_mode),
                       .modified = static_cast<int64_t>(st.st_mtime)});
  }
  closedir(dir);
  return entries;
}

}  // namespace lintel::platform
