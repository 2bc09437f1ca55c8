// UserName by a scan of /etc/passwd, and the checks of the run's user.
#include "platform/os/run_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace lintel::platform {

std::string NameInDatabase(const char* database, unsigned id) {
  std::ifstream in(database);
  std::string line;
  const std::string field = std::to_string(id);
  // Lines with fewer than three colons are skipped, and the first line with the id wins. A
  // database that cannot be opened reads as one without lines, so the result is "".
  while (std::getline(in, line)) {
    // name:password:id:...
    const size_t first = line.find(':');
    if (first == std::string::npos) continue;
    const size_t second = line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const size_t third = line.find(':', second + 1);
    if (third == std::string::npos) continue;
    // The id is compared as text over the whole field, so 100 does not match 1000. In
    // "bbs:x:1000:1000:" the colons are at 3, 5 and 10, so the four characters from 6 are
    // compared.
    if (line.compare(second + 1, third - second - 1, field) == 0) return line.substr(0, first);
  }
  return {};
}

std::string UserName(uid_t uid) {
  const std::string number = "uid " + std::to_string(uid);
  const std::string name = NameInDatabase("/etc/passwd", uid);
  return name.empty() ? number : name + " (" + number + ")";
}

std::string RunUser() { return UserName(geteuid()); }

std::string OwnerAndMode(uid_t owner, mode_t mode) {
  char bits[8];
  // The mask drops the file type, so 0100640 prints as 0640; at most four digits and the
  // terminator go into bits.
  std::snprintf(bits, sizeof bits, "%04o", static_cast<unsigned>(mode & 07777));
  return "owned by " + UserName(owner) + ", mode " + bits;
}

std::string RootRunWarning(const std::string& directory) {
  struct stat st {};
  // A directory that cannot be examined gives no warning.
  if (geteuid() != 0 || stat(directory.c_str(), &st) != 0 || st.st_uid == 0) return {};
  const std::string owner = UserName(st.st_uid);
  return "the door runs as root in " + directory + ", which belongs to " + owner +
         ": a test run as root hides the permission faults a real call meets; run it as " + owner +
         ", as the BBS does";
}

}  // namespace lintel::platform
