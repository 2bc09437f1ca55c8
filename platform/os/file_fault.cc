// DescribeFileFault: the resolver run again to find what was tried, then
// stat(2) and access(2) on the file and its directory to say why.
#include "platform/os/file_fault.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/os/ascii.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/os/run_user.h"

namespace lintel::platform {
namespace {

bool IsRelative(std::string_view given) {
  if (given.size() >= 2 && given[1] == ':' && std::isalpha(static_cast<unsigned char>(given[0])))
    return false;
  return given.empty() || (given[0] != '/' && given[0] != '\\');
}

// What sort of file stands where a regular file was wanted, or "".
std::string NotARegularFile(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  return "";
}

std::string Where(std::string_view given, const std::string& absolute) {
  return std::string(given) + " (" + absolute + ")";
}

std::string NotFound(std::string_view given, const std::string& absolute) {
  const std::string dir = DirectoryPart(absolute);
  if (IsRelative(given) && given.find_first_of("/\\") == std::string_view::npos)
    return std::string(given) + " not found in " + dir;
  std::string text = std::string(given) + " not found (looked for " + absolute + ")";
  if (IsRelative(given)) text += ", relative to " + CurrentDirectory();
  return text;
}

std::string MissingDirectory(std::string_view given, const Resolved& resolved) {
  if (given.size() >= 2 && given[1] == ':') {
    std::string drive(1, ascii::Upper(given[0]));
    if (!resolved.path.empty() && resolved.path[0] != '/' && resolved.path.find(':') == 1)
      return drive + ": has no directory: set LINTEL_DRIVE_" + drive + " (in " +
             std::string(given) + ")";
  }
  std::string text = std::string(given) + ": no directory " + AbsolutePath(resolved.path);
  if (IsRelative(given)) text += ", relative to " + CurrentDirectory();
  return text;
}

bool Writes(FileAction action) {
  return action == FileAction::Write || action == FileAction::Append;
}

bool ReadOnlyFileSystem(const std::string& path) {
  struct statvfs fs {};
  return statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

std::string OwnerAndModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? OwnerAndMode(st.st_uid, st.st_mode) : std::string();
}

// A name longer than a file system takes: the open says only "refused".
std::string TooLong(std::string_view given, const std::string& absolute) {
  size_t longest = 0, at = 0;
  for (size_t slash; (slash = absolute.find('/', at)) != std::string::npos; at = slash + 1)
    longest = std::max(longest, slash - at);
  longest = std::max(longest, absolute.size() - at);
  const std::string start(given.substr(0, 40));
  if (longest > NAME_MAX)
    return start + "... has a name of " + std::to_string(longest) + " bytes, longer than the " +
           std::to_string(NAME_MAX) + " a file system allows: shorten it";
  if (absolute.size() >= PATH_MAX)
    return start + "... is a path of " + std::to_string(absolute.size()) +
           " bytes, longer than the " + std::to_string(PATH_MAX - 1) + " Linux allows: shorten it";
  return {};
}

// In a sticky directory only a file's owner (or the directory's) may
// replace it, though anyone who may write there can add a file.
std::string StickyRefusal(std::string_view given, const std::string& absolute,
                          const std::string& dir) {
  struct stat d {
  }, f{};
  if (stat(dir.c_str(), &d) != 0 || (d.st_mode & S_ISVTX) == 0 || stat(absolute.c_str(), &f) != 0)
    return {};
  const uid_t me = geteuid();
  if (me == 0 || f.st_uid == me || d.st_uid == me) return {};
  return Where(given, absolute) + " belongs to " + UserName(f.st_uid) +
         " in the sticky directory " + dir + ", where " + RunUser() +
         ", the door's user, may add files but not replace another user's: give the file to " +
         RunUser() + " or run the door as " + UserName(f.st_uid);
}

// A link the door will not rewrite through, judged as the replacement
// judges it: a symbolic link must be the door user's, and so must every
// link after it and the file it ends at; a file of several hard links is
// not rewritten in a folder others may write. "" for any other file.
std::string LinkRefusal(std::string_view given, const std::string& absolute) {
  struct stat st {};
  if (lstat(absolute.c_str(), &st) != 0) return {};
  const uid_t me = geteuid();
  if (!S_ISLNK(st.st_mode)) {
    struct stat d {};
    const std::string dir = DirectoryPart(absolute);
    if (!S_ISREG(st.st_mode) || st.st_nlink < 2 || stat(dir.c_str(), &d) != 0 ||
        (d.st_mode & (S_IWGRP | S_IWOTH)) == 0)
      return {};
    return Where(given, absolute) + " has " + std::to_string(st.st_nlink) +
           " names (hard links) in " + dir +
           ", which other users may write, so one of them may have linked it there: give it "
           "one name, or link it symbolically";
  }
  if (st.st_uid != me)
    return Where(given, absolute) + " is a symbolic link of " + UserName(st.st_uid) +
           "'s, which the door never writes through: remove the link";
  char real[PATH_MAX];
  if (realpath(absolute.c_str(), real) != nullptr && stat(real, &st) == 0 && st.st_uid != me)
    return Where(given, absolute) + " is a symbolic link to " + real + ", a file of " +
           UserName(st.st_uid) + "'s, which the door never writes: remove the link";
  return Where(given, absolute) +
         " leads through a symbolic link of another user's, or through too many: remove "
         "the link";
}

// Why a file that exists (or a directory that should take it) refused.
std::string Refused(std::string_view given, const std::string& absolute, FileAction action) {
  struct stat st {};
  if (action == FileAction::Append && lstat(absolute.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return Where(given, absolute) +
           " is a symbolic link, which a log is never written through: remove it";
  if (std::string tooLong = TooLong(given, absolute); !tooLong.empty()) return tooLong;
  if (action == FileAction::Write) {
    if (std::string link = LinkRefusal(given, absolute); !link.empty()) return link;
  }
  const bool exists = stat(absolute.c_str(), &st) == 0;
  if (exists) {
    const std::string what = NotARegularFile(st);
    if (!what.empty()) return Where(given, absolute) + " is " + what + ", not a file";
  }
  const std::string dir = DirectoryPart(absolute);
  if (Writes(action) && ReadOnlyFileSystem(dir))
    return Where(given, absolute) +
           " is on a read-only file system: mount it read-write, or "
           "keep the node's files where the door may write";
  if (Writes(action) && exists) {
    if (std::string sticky = StickyRefusal(given, absolute, dir); !sticky.empty()) return sticky;
  }
  if (Writes(action) && access(dir.c_str(), W_OK) != 0)
    return "the directory " + dir + " (" + OwnerAndModeOf(dir) + ") cannot be written by " +
           RunUser() + ", the door's user (for " + NamePart(absolute) + "): let " + RunUser() +
           " write there";
  if (exists && Writes(action) && access(absolute.c_str(), W_OK) != 0)
    return Where(given, absolute) + " (" + OwnerAndMode(st.st_uid, st.st_mode) +
           ") is read-only for " + RunUser() + ", the door's user";
  if (exists && access(absolute.c_str(), R_OK) != 0)
    return Where(given, absolute) + " (" + OwnerAndMode(st.st_uid, st.st_mode) +
           ") cannot be read by " + RunUser() + ", the door's user";
  return Where(given, absolute) + " was refused";
}

// Who holds the exclusive lock on the file, as "NAME (pid N)", from the
// kernel's table of locks; "" when nobody does or it cannot be told.
std::string LockHolder(const std::string& absolute) {
  struct stat st {};
  if (stat(absolute.c_str(), &st) != 0) return "";
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    char kind[16] = "", how[16] = "";
    int pid = 0;
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    // "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF"; a waiter's line has "->" for its kind.
    if (std::sscanf(line.c_str(), "%*d: %15s %*15s %15s %d %x:%x:%lu", kind, how, &pid, &major,
                    &minor, &inode) != 6 ||
        std::string(kind) != "FLOCK" || major != ::major(st.st_dev) ||
        minor != ::minor(st.st_dev) || inode != st.st_ino)
      continue;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return (name.empty() ? "a program" : name) + " (pid " + std::to_string(pid) + ")";
  }
  return "";
}

// The wait for the lock ran out: name who held it at the end, which may be
// another node's door as well as another program.
std::string Locked(std::string_view given, const std::string& absolute) {
  const std::string holder = LockHolder(absolute);
  return Where(given, absolute) + " stayed locked for the whole wait" +
         (holder.empty() ? "" : ", at its end by " + holder);
}

// A file-size limit (ulimit -f) refuses a write as a full disk does.
std::string NoRoom(std::string_view given, const std::string& absolute) {
  std::string text = "the disk holding " + DirectoryPart(absolute) + " is full";
  struct rlimit limit {};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    text += ", or " + Where(given, absolute) + " would pass the door's file-size limit of " +
            std::to_string(limit.rlim_cur) + " bytes (ulimit -f)";
  return text;
}

}  // namespace

std::string CurrentDirectory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

std::string AbsolutePath(std::string_view linuxPath) {
  if (!linuxPath.empty() && linuxPath[0] == '/') return std::string(linuxPath);
  const std::string cwd = CurrentDirectory();
  if (cwd.empty()) return std::string(linuxPath);
  return cwd == "/" ? "/" + std::string(linuxPath) : cwd + "/" + std::string(linuxPath);
}

std::string DescribeFileFault(std::string_view givenPath, int16_t errNumber, FileAction action) {
  const Resolved resolved = ResolvePath(givenPath, Writes(action));
  const std::string absolute = AbsolutePath(resolved.path);
  switch (errNumber) {
    case kFileNotFound: return NotFound(givenPath, absolute);
    case kPathNotFound: return MissingDirectory(givenPath, resolved);
    case kPermissionDenied: return Locked(givenPath, absolute);
    case kDiskFull: return NoRoom(givenPath, absolute);
    case kTooManyFiles:
      return "too many files are open (at " + Where(givenPath, absolute) +
             "): raise the open-file limit (ulimit -n) the BBS starts the door with";
    case kDeviceIoError: return Where(givenPath, absolute) + ": the device reported an I/O error";
    case kPathFileAccess: return Refused(givenPath, absolute, action);
    default: return Where(givenPath, absolute);
  }
}

}  // namespace lintel::platform
