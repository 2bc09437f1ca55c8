// The addresses a tcp: setting stands for without a name lookup, and
// connecting to a loopback listener by number and by localhost.
#include "platform/line/tcp_connect.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "tests/support/serial_test_support.h"

namespace lintel::platform {
namespace {

using testing::Fd;
using testing::Listener;

// "family address port" of an address, for comparing with a table.
std::string Describe(const TcpAddress& a) {
  // INET6_ADDRSTRLEN leaves room for the text of either family.
  char text[INET6_ADDRSTRLEN] = {};
  // The family decides which layout the storage is read with. Whatever is not AF_INET is read as
  // IPv6, so another family would need its own branch.
  if (a.address.ss_family == AF_INET) {
    const auto* sin = reinterpret_cast<const sockaddr_in*>(&a.address);
    inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text);
    return std::string("v4 ") + text + " " + std::to_string(ntohs(sin->sin_port));
  }
  const auto* sin6 = reinterpret_cast<const sockaddr_in6*>(&a.address);
  inet_ntop(AF_INET6, &sin6->sin6_addr, text, sizeof text);
  return std::string("v6 ") + text + " " + std::to_string(ntohs(sin6->sin6_port));
}

// An empty list means that the setting gives no literal address. The port must be a number from 1
// to 65535 with nothing after its digits, so 0, 65536 and 23x yield none. The lists are compared
// in order: localhost must give its IPv4 address before its IPv6 one.
TEST(TcpConnect, NumericAddressesAndLocalhostNeedNoLookup) {
  struct Case {
    const char* host;
    const char* service;
    std::vector<std::string> addresses;
  } const cases[] = {
      {"127.0.0.1", "2323", {"v4 127.0.0.1 2323"}},
      {"192.168.1.20", "23", {"v4 192.168.1.20 23"}},
      {"::1", "2323", {"v6 ::1 2323"}},
      {"fe80::1", "65535", {"v6 fe80::1 65535"}},
      {"localhost", "2323", {"v4 127.0.0.1 2323", "v6 ::1 2323"}},
      {"LocalHost", "1", {"v4 127.0.0.1 1", "v6 ::1 1"}},
      // Names and service names go to the resolver.
      {"bbs.example", "23", {}},
      {"localhost.localdomain", "23", {}},
      {"localhost", "telnet", {}},
      {"127.0.0.1", "0", {}},
      {"127.0.0.1", "65536", {}},
      {"127.0.0.1", "23x", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const TcpAddress& a : LiteralAddresses(c.host, c.service)) got.push_back(Describe(a));
    EXPECT_EQ(got, c.addresses) << c.host << ":" << c.service;
  }
}

TEST(TcpConnect, ConnectsToLoopbackByNumberAndByLocalhost) {
  Listener listener;
  ASSERT_GT(listener.port, 0);
  for (const char* host : {"127.0.0.1", "localhost"}) {
    TcpConnectResult c = ConnectTcp(host, std::to_string(listener.port), 2000);
    ASSERT_GE(c.fd, 0) << host << ": " << c.error;
    Fd connected(c.fd);
    // Accepting inside the loop takes this host's connection off the listener before the next host
    // is tried, so one connection cannot count for both.
    Fd accepted = listener.Accept();
    EXPECT_GE(accepted.fd, 0) << host;
  }
}

// The top-level name .invalid is reserved and does not resolve. The port is a valid number, which
// leaves the host name as the cause of the failure.
TEST(TcpConnect, NameThatCannotBeResolvedSaysWhatToUseInstead) {
  TcpConnectResult c = ConnectTcp("no-such-host.invalid", "23", 2000);
  EXPECT_LT(c.fd, 0);
  EXPECT_NE(c.error.find("cannot resolve no-such-host.invalid"), std::string::npos) << c.error;
  EXPECT_NE(c.error.find("127.0.0.1, or localhost"), std::string::npos) << c.error;
}

}  // namespace
}  // namespace lintel::platform
