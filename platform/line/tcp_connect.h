// Connecting to a TCP port the BBS listens on for this call, bounded in time.
#pragma once

#include <string>

namespace lintel::platform {

struct TcpConnectResult {
  int fd = -1;        // a connected, non-blocking socket, or -1
  std::string error;  // why not, when fd is -1
};

// Tries every address of host in turn until one connects or timeoutMs passes.
TcpConnectResult ConnectTcp(const std::string& host, const std::string& service, int timeoutMs);

// TCP_NODELAY's value (0 or 1), or -1 when fd is not a TCP socket.
int TcpNoDelay(int fd);
void SetTcpNoDelay(int fd, int on);

}  // namespace lintel::platform
