// Real lines for the serial driver's tests: ptys, socket pairs, a loopback
// listener, and reading the far end with a bound so no test can hang.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace lintel::platform::testing {

// A descriptor closed when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
  Fd& operator=(Fd&& o) noexcept {
    Reset();
    fd = o.fd;
    o.fd = -1;
    return *this;
  }
  ~Fd() { Reset(); }
  void Reset() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

// A pty in its default (cooked) mode; slaveName is its /dev/pts path.
struct Pty {
  Fd master, slave;
  std::string slaveName;
  Pty() {
    int m = -1, s = -1;
    char name[128] = {};
    if (openpty(&m, &s, name, nullptr, nullptr) == 0) {
      master = Fd(m);
      slave = Fd(s);
      slaveName = name;
    }
  }
};

struct SocketPair {
  Fd near, far;
  SocketPair() {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) == 0) {
      near = Fd(sv[0]);
      far = Fd(sv[1]);
    }
  }
};

// A TCP listener on 127.0.0.1 at a port the kernel picked.
struct Listener {
  Fd fd;
  int port = 0;
  Listener() {
    fd = Fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd.fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd.fd, 4) != 0) return;
    getsockname(fd.fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  Fd Accept() const { return Fd(accept4(fd.fd, nullptr, nullptr, SOCK_CLOEXEC)); }
};

// Reads until want bytes came, the end of input, or timeoutMs of silence.
inline std::string ReadFor(int fd, size_t want, int timeoutMs = 5000) {
  std::string got;
  char buf[4096];
  while (got.size() < want) {
    pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
    if (poll(&p, 1, timeoutMs) <= 0) break;
    ssize_t n = read(fd, buf, std::min(sizeof buf, want - got.size()));
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

inline bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// True once fd is readable (or hung up) within timeoutMs.
inline bool Readable(int fd, int timeoutMs = 5000) {
  pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
  return poll(&p, 1, timeoutMs) > 0;
}

// Same settings as far as the line is concerned (flags, control characters, speeds).
inline bool SameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

inline bool IsRaw(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (t.c_oflag & OPOST) == 0 &&
         (t.c_iflag & (ICRNL | INLCR)) == 0 && (t.c_cflag & CSIZE) == CS8;
}

}  // namespace lintel::platform::testing
