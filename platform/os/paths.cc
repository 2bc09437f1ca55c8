// The path resolver and the errno map: the one place where errno values
// become the door's error numbers.
#include "platform/os/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/os/ascii.h"

namespace lintel::platform {

namespace {

// The entry of dir that matches name ignoring ASCII case; the first in byte
// order when several do. Empty when none does.
std::string FindEntryIgnoringCase(const std::string& dir, std::string_view name) {
  // An empty dir means the current directory, just as JoinPath then returns the bare name. A
  // directory that cannot be opened yields the same empty result as one without a match.
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (dirent* entry = readdir(d)) {
    std::string_view entryName(entry->d_name);
    if (!ascii::EqualIgnoringCase(entryName, name)) continue;
    // The name is copied, since readdir may reuse the entry's storage. Of README and Readme,
    // README wins: upper-case letters come first in byte order, so the choice does not depend on
    // readdir's order.
    if (best.empty() || entryName < best) best = entryName;
  }
  closedir(d);
  return best;
}

}  // namespace

std::string JoinPath(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

std::string DirectoryPart(const std::string& path) {
  // Purely textual: "/a" gives "/", "a/b" gives "a", and "a/b/" gives "a/b", for which NamePart
  // returns "".
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Resolved ResolvePath(std::string_view dosPath, bool forCreate) {
  std::string path(dosPath);
  std::replace(path.begin(), path.end(), '\\', '/');

  std::string base;
  size_t start = 0;
  // A letter and a colon select a root from the environment: with LINTEL_DRIVE_C=/srv/bbs,
  // c:\DATA\X.DAT starts at /srv/bbs/ and leaves the parts DATA and X.DAT. "C:X.DAT" resolves from
  // the same root, as there is no current directory per drive.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    std::string var = "LINTEL_DRIVE_";
    var += ascii::Upper(path[0]);
    const char* root = std::getenv(var.c_str());
    if (root == nullptr || *root == '\0') return {path, kPathNotFound};
    base = root;
    if (base.back() != '/') base += '/';
    start = 2;
  } else if (!path.empty() && path[0] == '/') {
    base = "/";
  }

  std::vector<std::string_view> parts;
  std::string_view rest = std::string_view(path).substr(start);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    // Skipping empty parts makes doubled, leading and trailing slashes harmless, so "A//B/" gives
    // A and B.
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (parts.empty()) {
    if (base.empty()) return {path, kFileNotFound};
    return {base, 0};
  }

  std::string resolved = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string candidate = JoinPath(resolved, parts[i]);
    struct stat st {};
    int rc = stat(candidate.c_str(), &st);
    // Only ENOENT leads on to the search ignoring case. errno must be read here, before another
    // call can change it.
    if (rc != 0 && errno != ENOENT) {
      // Not ours to decide (a refused directory, a loop): the open that
      // follows reports it.
      for (size_t j = i + 1; j < parts.size(); ++j) candidate = JoinPath(candidate, parts[j]);
      return {candidate, 0};
    }
    if (rc != 0) {
      // The exact name has been tried first, so a file spelled as asked wins over its case
      // variants.
      std::string match = FindEntryIgnoringCase(resolved, parts[i]);
      if (!match.empty()) {
        candidate = JoinPath(resolved, match);
        rc = stat(candidate.c_str(), &st);
      }
    }
    if (rc != 0) {
      if (!last) return {candidate, kPathNotFound};
      // For a create, the missing name is success: the caller gets the directories as found on
      // disk plus the last name.
      return {candidate, forCreate ? int16_t{0} : int16_t{kFileNotFound}};
    }
    if (!last && !S_ISDIR(st.st_mode)) return {candidate, kPathNotFound};
    resolved = std::move(candidate);
  }
  return {resolved, 0};
}

int16_t ErrnoToDoorError(int err, bool openingForInput) {
  switch (err) {
    case 0: return kNoError;
    // An open that may create the file gets ENOENT for a missing directory, hence the path error
    // there.
    case ENOENT: return openingForInput ? kFileNotFound : kPathNotFound;
    case ENOTDIR: return kPathNotFound;
    case EWOULDBLOCK: return kPermissionDenied;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EIO: return kDeviceIoError;
    default: return kPathFileAccess;  // EACCES, EPERM, EISDIR, EROFS and the rest
  }
}

}  // namespace lintel::platform
