// The line a setting names, looked at without opening it: descriptors that
// are a socket, a terminal, a pipe or not open; TCP ports at and beyond
// their range; devices that exist, do not, or are files.
#include "platform/line/line_probe.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/serial_test_support.h"

namespace lintel::platform {
namespace {

using namespace lintel::platform::testing;

// A setting the parse refuses (a port out of range) never reaches the probe.
LineProbe Probe(const std::string& value) {
  LineSettingResult parsed = ParseLineSetting("LINTEL_COM1", value);
  if (!parsed.ok()) return {.ok = false, .said = parsed.error};
  return ProbeLine(parsed.setting);
}

TEST(LineProbe, DescriptorsMustBeOpenAndASocketOrATerminal) {
  SocketPair sockets;
  Pty pty;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  Fd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  Fd closed(dup(writeEnd.fd));
  const int closedFd = closed.fd;
  closed.Reset();
  struct Case {
    int fd;
    bool ok;
    const char* says;
  } cases[] = {
      {sockets.near.fd, true, "is a socket"},
      {pty.slave.fd, true, "is a terminal"},
      {readEnd.fd, false, "is neither a socket nor a terminal"},
      {closedFd, false, "is not open: the BBS must pass it to the door without close-on-exec"},
  };
  for (const Case& c : cases) {
    const LineProbe probe = Probe("fd:" + std::to_string(c.fd));
    EXPECT_EQ(probe.ok, c.ok) << probe.said;
    EXPECT_NE(probe.said.find(c.says), std::string::npos) << probe.said;
    EXPECT_EQ(probe.said.rfind("LINTEL_COM1=fd:" + std::to_string(c.fd) + ": ", 0), 0u)
        << probe.said;
  }
}

TEST(LineProbe, TcpPortsFromOneTo65535) {
  struct Case {
    const char* value;
    bool ok;
  } cases[] = {
      {"tcp:127.0.0.1:1", true},       {"tcp:127.0.0.1:65535", true},
      {"tcp:[::1]:4000", true},        {"tcp:127.0.0.1:0", false},
      {"tcp:127.0.0.1:65536", false},  {"tcp:127.0.0.1:99999", false},
      {"tcp:localhost:telnet", false},
  };
  for (const Case& c : cases) {
    const LineProbe probe = Probe(c.value);
    EXPECT_EQ(probe.ok, c.ok) << c.value << ": " << probe.said;
    if (!c.ok) {
      EXPECT_NE(probe.said.find("from 1 to 65535"), std::string::npos) << probe.said;
    }
  }
}

TEST(LineProbe, DevicesMustExistAndBeDevices) {
  const std::string file = ::testing::TempDir() + "line-probe-file";
  std::ofstream(file) << "not a device\n";
  struct Case {
    std::string value;
    bool ok;
    const char* says;
  } cases[] = {
      {"/dev/null", true, "the device /dev/null"},
      {"/dev/ttyNOSUCH", false, "does not exist"},
      {file, false, "is not a device"},
      {"stdio", true, "standard input and output"},
  };
  for (const Case& c : cases) {
    const LineProbe probe = Probe(c.value);
    EXPECT_EQ(probe.ok, c.ok) << c.value << ": " << probe.said;
    EXPECT_NE(probe.said.find(c.says), std::string::npos) << probe.said;
  }
  std::remove(file.c_str());
}

}  // namespace
}  // namespace lintel::platform
