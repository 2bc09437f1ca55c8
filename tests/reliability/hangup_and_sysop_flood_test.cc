// The real binary where a wait or a buffer has to stay bounded: a hang-up
// signal while the door is still connecting to a tcp: line that does not
// answer, and a flood of bytes from the sysop's terminal at the ENTER prompt.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/reliability/socket_call.h"
#include "tests/support/door_process.h"

namespace e2e {
namespace {

long HwmKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// A loopback port whose accept queue is full: the kernel drops every
// further SYN, so a connect to it waits until its own timeout.
struct SilentPort {
  int listener = -1, filler = -1;
  int port = 0;
  SilentPort() {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(listener, 0) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      return;
    }
    port = ntohs(a.sin_port);
    filler = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(filler, reinterpret_cast<sockaddr*>(&a), len) != 0) port = 0;
  }
  ~SilentPort() {
    if (filler >= 0) close(filler);
    if (listener >= 0) close(listener);
  }
};

// The connect would wait 5 s for an answer; a hang-up signal during it ends
// the door at once, as a carrier loss: exit 0, the drop file written back,
// nothing in the error log.
TEST(BoundedWaits, HangupSignalDuringTcpConnectEndsTheDoorAtOnce) {
  SilentPort silent;
  ASSERT_NE(silent.port, 0);
  TestNode node("connect-hangup");
  SocketCallSetup setup;
  setup.nodeDir = node.dir;
  setup.env["LINTEL_COM1"] = "tcp:127.0.0.1:" + std::to_string(silent.port);
  SocketCall call(setup);
  // Start-up takes milliseconds; the door is then waiting for the connect.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_NE(HwmKb(call.pid()), -1) << "the door is still connecting";
  const auto signalled = Clock::now();
  call.Signal(SIGHUP);
  const int code = call.Wait(2000);
  std::printf("ended %d ms after SIGHUP\n", MsSince(signalled));
  EXPECT_EQ(code, 0) << "within two seconds of the signal, not at the connect's timeout\n"
                     << call.Diagnostics();
  EXPECT_EQ(node.DropLines().size(), 52u);
  EXPECT_FALSE(std::filesystem::exists(node.dir / "LINTEL.ERR"))
      << ReadFile(node.dir / "LINTEL.ERR");
}

// Four seconds of NUL as fast as the sysop's pty takes them, then the
// caller's ENTER: the door's memory does not follow the flood, and the
// prompt still answers.
TEST(BoundedWaits, FloodFromTheSysopsTerminalKeepsMemoryBoundedAndEnterIsAnswered) {
  TestNode node("sysop-flood");
  DoorRun run = node.Run();
  run.sysopPty = true;
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("to Continue", 10'000)) << door.Caller().Text();
  const long startKb = HwmKb(door.pid());
  const std::string chunk(65536, '\0');
  const auto start = Clock::now();
  while (MsSince(start) < 4000) {
    door.SendSysop(chunk);
    door.Pump(1);
  }
  const long peakKb = HwmKb(door.pid());
  door.Send("\r");
  ASSERT_EQ(door.Wait(10'000), 0) << "ENTER after the flood";
  std::printf("peak memory %ld kB (%ld kB before the flood)\n", peakKb, startKb);
  EXPECT_GT(startKb, 0);
  EXPECT_LT(peakKb, startKb + 2 * 1024)
      << "memory does not grow with what the sysop's terminal sends";
  EXPECT_EQ(node.Counts(), "1\r\n\"JOHN DOE\",1\r\n");
}

}  // namespace
}  // namespace e2e
