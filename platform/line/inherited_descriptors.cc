// The note of the start's descriptors: /proc/self/fd listed once (the
// listing's own descriptor left out), else every number below a bound tried.
#include "platform/line/inherited_descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace lintel::platform {
namespace {

// Tried one by one without /proc; BBS software passes low numbers.
constexpr int kTriedWithoutProc = 1024;

// A usable descriptor with the file it was then, so that a number the
// BBS passed, closed since and reused by the door, is not taken for it.
struct Passed {
  int fd;
  dev_t dev;
  ino_t ino;
  bool operator<(const Passed& other) const { return fd < other.fd; }
};

struct Note {
  bool taken = false;
  std::vector<Passed> usable;
  std::vector<int> unusable;
};

Note& TheNote() {
  static Note note;
  return note;
}

void Add(Note& note, int fd) {
  struct stat st {};
  switch (JudgeDescriptor(fd)) {
    case Inherited::Usable:
      if (fstat(fd, &st) == 0)
        note.usable.push_back({.fd = fd, .dev = st.st_dev, .ino = st.st_ino});
      break;
    case Inherited::Unusable: note.unusable.push_back(fd); break;
    case Inherited::NotPassed: break;
  }
}

}  // namespace

Inherited JudgeDescriptor(int fd) {
  if (fd < 0 || fcntl(fd, F_GETFD) < 0) return Inherited::NotPassed;
  struct stat st {};
  const bool socket = fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
  return socket || isatty(fd) == 1 ? Inherited::Usable : Inherited::Unusable;
}

void NoteInheritedDescriptors() {
  Note& note = TheNote();
  note = Note{};
  if (DIR* dir = opendir("/proc/self/fd")) {
    const int own = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (end == entry->d_name || *end != '\0' || fd == own) continue;
      Add(note, static_cast<int>(fd));
    }
    closedir(dir);
  } else {
    for (int fd = 0; fd < kTriedWithoutProc; ++fd) Add(note, fd);
  }
  std::sort(note.usable.begin(), note.usable.end());
  std::sort(note.unusable.begin(), note.unusable.end());
  note.taken = true;
}

Inherited InheritedDescriptor(int fd) {
  const Note& note = TheNote();
  if (!note.taken) return JudgeDescriptor(fd);
  const auto passed = std::lower_bound(note.usable.begin(), note.usable.end(),
                                       Passed{.fd = fd, .dev = 0, .ino = 0});
  if (passed != note.usable.end() && passed->fd == fd) {
    struct stat st {};
    const bool same = fstat(fd, &st) == 0 && st.st_dev == passed->dev && st.st_ino == passed->ino;
    return same ? Inherited::Usable : Inherited::NotPassed;
  }
  if (std::binary_search(note.unusable.begin(), note.unusable.end(), fd))
    return Inherited::Unusable;
  return Inherited::NotPassed;
}

}  // namespace lintel::platform
