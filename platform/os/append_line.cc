// AppendToFile: open(2) with O_APPEND, one write(2), close(2).
#include "platform/os/append_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/error_number.h"
#include "platform/os/paths.h"

namespace lintel::platform {

// Opens the file, checks through the descriptor that it is a regular one, and hands over all the
// bytes in a single write, turning each failure into a door error number.
int16_t AppendToFile(const std::string& linuxPath, std::string_view bytes) {
  int fd;
  do {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no reader.
    fd = ::open(linuxPath.c_str(),
                O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK,
                0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrnoToDoorError(errno, false);
  struct stat st {};
  int16_t result = 0;
  if (fstat(fd, &st) != 0) {
    result = ErrnoToDoorError(errno, false);
  } else if (!S_ISREG(st.st_mode)) {
    result = kPathFileAccess;
  } else {
    ssize_t n;
    do n = ::write(fd, bytes.data(), bytes.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) {
      result = ErrnoToDoorError(errno, false);
    } else if (static_cast<size_t>(n) < bytes.size()) {
      // Writing the rest separately could land after another node's line, so 60 of 100 bytes
      // written is reported as an error.
      result = kDiskFull;
    }
  }
  ::close(fd);
  return result;
}

}  // namespace lintel::platform
