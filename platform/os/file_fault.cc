// DescribeFileFault: the resolver run again to find what was tried, then
// stat(2) and access(2) on the file and its directory to say why.
#include "platform/os/file_fault.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/os/ascii.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace lintel::platform {
namespace {

bool IsRelative(std::string_view given) {
  if (given.size() >= 2 && given[1] == ':' && std::isalpha(static_cast<unsigned char>(given[0])))
    return false;
  return given.empty() || (given[0] != '/' && given[0] != '\\');
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return CurrentDirectory();
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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
  const std::string dir = DirectoryOf(absolute);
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

// Why a file that exists (or a directory that should take it) refused.
std::string Refused(std::string_view given, const std::string& absolute, FileAction action) {
  struct stat st {};
  if (action == FileAction::Append && lstat(absolute.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return Where(given, absolute) +
           " is a symbolic link, which a log is never written through: remove it";
  const bool exists = stat(absolute.c_str(), &st) == 0;
  if (exists) {
    const std::string what = NotARegularFile(st);
    if (!what.empty()) return Where(given, absolute) + " is " + what + ", not a file";
  }
  const std::string dir = DirectoryOf(absolute);
  if (Writes(action) && access(dir.c_str(), W_OK) != 0)
    return "the directory " + dir + " cannot be written (for " + NameOf(absolute) +
           "): let the door's user write there";
  if (exists && Writes(action) && access(absolute.c_str(), W_OK) != 0)
    return Where(given, absolute) + " is read-only for the door's user";
  if (exists && access(absolute.c_str(), R_OK) != 0)
    return Where(given, absolute) + " cannot be read by the door's user";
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
  std::string text = "the disk holding " + DirectoryOf(absolute) + " is full";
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
    case kTooManyFiles: return "too many files are open (at " + Where(givenPath, absolute) + ")";
    case kDeviceIoError: return Where(givenPath, absolute) + ": the device reported an I/O error";
    case kPathFileAccess: return Refused(givenPath, absolute, action);
    default: return Where(givenPath, absolute);
  }
}

}  // namespace lintel::platform
