// Stands in for the sysop's shell: writes each of its open descriptors and
// what it refers to ("N TARGET" lines, from /proc/self/fd) to the file
// FD_REPORT names, says so on its standard output, and exits.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  const char* report = std::getenv("FD_REPORT");
  if (report == nullptr) return 2;
  std::string lines;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return 3;
  const int own = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd == own) continue;
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n < 0) continue;
    target[n] = '\0';
    lines += std::to_string(fd) + " " + target + "\n";
  }
  closedir(dir);
  // Written after the listing, so the report's own descriptor is not in it.
  FILE* out = std::fopen(report, "w");
  if (out == nullptr) return 4;
  std::fputs(lines.c_str(), out);
  std::fclose(out);
  std::printf("descriptors recorded\n");
  return 0;
}
