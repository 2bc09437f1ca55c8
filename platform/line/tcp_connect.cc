// Addresses from the setting (literal, or looked up only when the host is a
// name) and a non-blocking connect that waits in poll for at most the time
// left, so a port that never answers cannot hang the door; a hang-up signal
// ends the wait at once.
#include "platform/line/tcp_connect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

#include "platform/os/ascii.h"
#include "platform/os/signals.h"

namespace lintel::platform {
namespace {

using Steady = std::chrono::steady_clock;

// Never negative, because poll would take a negative timeout as no limit. Fractions are cut off,
// so 0.6 ms left counts as 0.
int MsLeft(Steady::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

TcpAddress Ipv4(const in_addr& host, uint16_t port) {
  TcpAddress a;
  auto* sin = reinterpret_cast<sockaddr_in*>(&a.address);
  sin->sin_family = AF_INET;
  sin->sin_port = htons(port);
  sin->sin_addr = host;
  // The length is that of the IPv4 structure, not of the larger storage holding it; connect reads
  // the address by family and length.
  a.length = sizeof(sockaddr_in);
  return a;
}

TcpAddress Ipv6(const in6_addr& host, uint16_t port) {
  TcpAddress a;
  auto* sin6 = reinterpret_cast<sockaddr_in6*>(&a.address);
  sin6->sin6_family = AF_INET6;
  sin6->sin6_port = htons(port);
  sin6->sin6_addr = host;
  a.length = sizeof(sockaddr_in6);
  return a;
}

// Every address of a host name, from the system's resolver.
std::vector<TcpAddress> LookUp(const std::string& host, const std::string& service,
                               std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type the resolver may list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  std::vector<TcpAddress> found;
  if (rc != 0) {
    error = "cannot resolve " + host + " (" + gai_strerror(rc) +
            "); give a numeric address such as 127.0.0.1, or localhost";
    return found;
  }
  for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    // The copy below goes into a sockaddr_storage, so an entry that would not fit is passed over.
    if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
    TcpAddress a;
    std::memcpy(&a.address, ai->ai_addr, ai->ai_addrlen);
    a.length = ai->ai_addrlen;
    found.push_back(a);
  }
  freeaddrinfo(list);
  if (found.empty()) error = "no address for " + host;
  return found;
}

// 0 when connected, else the errno that ended the attempt; ECANCELED when a
// hang-up signal came first, so the door ends at once rather than at the timeout.
int ConnectOne(int fd, const TcpAddress& to, Steady::time_point deadline) {
  if (connect(fd, reinterpret_cast<const sockaddr*>(&to.address), to.length) == 0) return 0;
  // An interrupted connect carries on in the background, so EINTR is waited out like EINPROGRESS;
  // a second connect call would report EALREADY instead.
  if (errno != EINPROGRESS && errno != EINTR) return errno;
  for (;;) {
    // Looked at before every wait, so a signal that came before the first poll, or interrupted
    // one, also ends the attempt.
    if (HangupSignalled()) return ECANCELED;
    pollfd p[2] = {{.fd = fd, .events = POLLOUT, .revents = 0},
                   {.fd = HangupWakeFd(), .events = POLLIN, .revents = 0}};
    // The time left is worked out anew on each round, so interruptions do not stretch the
    // deadline.
    int n = poll(p, 2, MsLeft(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ETIMEDOUT;
    if (p[0].revents == 0) continue;  // the hang-up mark: looked at above
    // A ready socket only means the attempt is over. SO_ERROR tells how: 0 when connected, or for
    // instance ECONNREFUSED.
    int soError = 0;
    socklen_t len = sizeof soError;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) < 0) return errno;
    return soError;
  }
}

}  // namespace

// The whole text must be digits: "23" gives 23, while "23x", "+23" and " 23" are refused. port is
// written only on success.
bool ParsePort(const std::string& service, uint16_t& port) {
  if (service.empty()) return false;
  unsigned value = 0;
  const char* end = service.data() + service.size();
  auto [ptr, ec] = std::from_chars(service.data(), end, value);
  if (ec != std::errc() || ptr != end || value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

std::vector<TcpAddress> LiteralAddresses(const std::string& host, const std::string& service) {
  uint16_t port = 0;
  if (!ParsePort(service, port)) return {};
  in_addr v4{};
  // inet_pton takes only the full dotted form, so "127.1" is not a literal here and is left to the
  // resolver.
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return {Ipv4(v4, port)};
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return {Ipv6(v6, port)};
  if (ascii::EqualIgnoringCase(host, "localhost")) {
    in_addr loopback{.s_addr = htonl(INADDR_LOOPBACK)};
    // Both loopbacks are returned because the listener may be bound to just one; the IPv4 one is
    // tried first.
    return {Ipv4(loopback, port), Ipv6(in6addr_loopback, port)};
  }
  return {};
}

TcpConnectResult ConnectTcp(const std::string& host, const std::string& service, int timeoutMs) {
  // Fixed before the lookup and shared by all addresses: with 5000 ms allowed, a first address
  // refused after 20 ms leaves about 4980 ms for the next.
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
  TcpConnectResult result{.fd = -1, .error = {}};
  std::vector<TcpAddress> addresses = LiteralAddresses(host, service);
  // Also reached for a numeric host whose port is a service name, since that pair gives no literal
  // address.
  if (addresses.empty()) addresses = LookUp(host, service, result.error);
  for (const TcpAddress& to : addresses) {
    int fd = socket(to.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      result.error = std::strerror(errno);
      continue;
    }
    int err = ConnectOne(fd, to, deadline);
    // The connected socket passes to the caller, who must close it; errors from earlier addresses
    // are dropped.
    if (err == 0) return {.fd = fd, .error = {}};
    close(fd);
    // Each failure replaces the one before, so the caller sees the reason for the last address
    // tried.
    result.error = err == ETIMEDOUT   ? "no answer within the time allowed"
                   : err == ECANCELED ? "a hang-up signal came while connecting"
                                      : std::strerror(err);
    // A refusal moves on to the next address; a spent deadline or a hang-up ends the whole
    // attempt.
    if (MsLeft(deadline) == 0 || err == ECANCELED) break;
  }
  return result;
}

int TcpNoDelay(int fd) {
  int on = 0;
  socklen_t len = sizeof on;
  if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &len) < 0) return -1;
  // Any nonzero value becomes 1, keeping the result apart from the -1 for failure.
  return on != 0 ? 1 : 0;
}

void SetTcpNoDelay(int fd, int on) { setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); }

}  // namespace lintel::platform
