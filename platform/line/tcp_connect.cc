// getaddrinfo plus a non-blocking connect that waits in poll for at most the
// time left, so a port that never answers cannot hang the door.
#include "platform/line/tcp_connect.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace lintel::platform {
namespace {

using Steady = std::chrono::steady_clock;

int MsLeft(Steady::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// 0 when connected, else the errno that ended the attempt.
int ConnectOne(int fd, const addrinfo& ai, Steady::time_point deadline) {
  if (connect(fd, ai.ai_addr, ai.ai_addrlen) == 0) return 0;
  if (errno != EINPROGRESS && errno != EINTR) return errno;
  for (;;) {
    pollfd p{.fd = fd, .events = POLLOUT, .revents = 0};
    int n = poll(&p, 1, MsLeft(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ETIMEDOUT;
    int soError = 0;
    socklen_t len = sizeof soError;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) < 0) return errno;
    return soError;
  }
}

}  // namespace

TcpConnectResult ConnectTcp(const std::string& host, const std::string& service, int timeoutMs) {
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) return {.fd = -1, .error = std::string("cannot resolve: ") + gai_strerror(rc)};
  TcpConnectResult result{.fd = -1, .error = "no address"};
  for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
      result.error = std::strerror(errno);
      continue;
    }
    int err = ConnectOne(fd, *ai, deadline);
    if (err == 0) {
      result = {.fd = fd, .error = {}};
      break;
    }
    close(fd);
    result.error = err == ETIMEDOUT ? "no answer within the time allowed" : std::strerror(err);
    if (MsLeft(deadline) == 0) break;
  }
  freeaddrinfo(list);
  return result;
}

int TcpNoDelay(int fd) {
  int on = 0;
  socklen_t len = sizeof on;
  if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &len) < 0) return -1;
  return on != 0 ? 1 : 0;
}

void SetTcpNoDelay(int fd, int on) {
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace lintel::platform
