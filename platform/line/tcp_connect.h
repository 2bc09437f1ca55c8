// Connecting to a TCP port the BBS listens on for this call, bounded in time.
// A numeric address or localhost is used as it stands: the program is linked
// statically, and a static name lookup needs the C library's resolver
// modules at run time, which the BBS machine may not have.
#pragma once

#include <sys/socket.h>

#include <string>
#include <vector>

namespace lintel::platform {

struct TcpConnectResult {
  int fd = -1;        // a connected, non-blocking socket, or -1
  std::string error;  // why not, when fd is -1
};

struct TcpAddress {
  sockaddr_storage address{};
  socklen_t length = 0;
};

// The addresses host and a numeric port stand for without a name lookup:
// a numeric IPv4 or IPv6 address, or localhost (127.0.0.1, then ::1, in any
// case). Empty when the host is a name, or the port is not a number.
// A port given by its number, 1 to 65535; false for anything else (a
// service name, 0, 99999).
bool ParsePort(const std::string& service, uint16_t& port);
std::vector<TcpAddress> LiteralAddresses(const std::string& host, const std::string& service);

// Tries every address of host in turn until one connects or timeoutMs passes.
TcpConnectResult ConnectTcp(const std::string& host, const std::string& service, int timeoutMs);

// TCP_NODELAY's value (0 or 1), or -1 when fd is not a TCP socket.
int TcpNoDelay(int fd);
void SetTcpNoDelay(int fd, int on);

}  // namespace lintel::platform
