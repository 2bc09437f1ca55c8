// The real binary against callers who misbehave on the line: a flood of
// bytes that are not keys at the ENTER prompt, a caller who stops reading
// while the door sends, and a name that holds control bytes. The door's
// memory stays bounded, the ENTER after the flood is answered, a send that
// gets nowhere ends the call, and the count file stays readable.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "tests/reliability/socket_call.h"
#include "tests/support/case_name.h"
#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using casename::PrintTo;

struct FloodCase {
  const char* name;
  std::string unit;  // repeated to make the flood
  bool telnet;
};

// Eight seconds of bytes as fast as the socket takes them, then ENTER. One
// row a kind, so that the floods run side by side rather than one after the
// other; each keeps to about two cores.
const FloodCase kFloods[] = {
    {.name = "NUL", .unit = std::string(1, '\0'), .telnet = false},
    {.name = "LoneEsc", .unit = "\x1b", .telnet = false},
    {.name = "TelnetIacIac", .unit = "\xff\xff", .telnet = true},
};

class Flood : public testing::TestWithParam<FloodCase> {};

TEST_P(Flood, OfBytesThatAreNotKeysKeepsMemoryBoundedAndEnterIsAnswered) {
  const FloodCase& c = GetParam();
  TestNode node("flood");
  SocketCallSetup setup;
  setup.nodeDir = node.dir;
  if (c.telnet) setup.env["LINTEL_TELNET"] = "on";
  SocketCall call(setup);
  ASSERT_TRUE(call.Read(10'000, "to Continue")) << call.Diagnostics();
  const long startKb = call.Proc("status", "VmHWM");

  std::string chunk;
  while (chunk.size() < 65536) chunk += c.unit;
  long long sent = 0;
  const auto start = Clock::now();
  while (MsSince(start) < 8000) {
    sent += static_cast<long long>(call.Offer(chunk));
    pollfd p{.fd = call.fd(), .events = POLLOUT, .revents = 0};
    poll(&p, 1, 50);
  }
  const long peakKb = call.Proc("status", "VmHWM");
  const auto enter = Clock::now();
  call.Send(c.telnet ? std::string("\r\0", 2) : std::string("\r"));
  ASSERT_EQ(call.Wait(10'000), 0) << "ENTER after the flood";
  const int answeredMs = MsSince(enter);
  std::printf("%s: %.1f MB in 8 s; peak memory %ld kB (%ld kB before); ENTER answered in %d ms\n",
              c.name, static_cast<double>(sent) / 1e6, peakKb, startKb, answeredMs);
  EXPECT_GT(sent, 1'000'000) << "the flood reached the door";
  EXPECT_GT(startKb, 0);
  EXPECT_LT(peakKb, startKb + 2 * 1024) << "memory does not grow with what the caller sends";
  EXPECT_EQ(node.Counts(), "1\r\n\"JOHN DOE\",1\r\n");
}

INSTANTIATE_TEST_SUITE_P(HostileCallers, Flood, testing::ValuesIn(kFloods), casename::CaseName);

// The caller answers the probe and then reads nothing more, so the door's
// sends fill the line and stop. After the keyboard timeout's length with
// nothing taken (2 s by the test hook) the carrier counts as lost: the door
// ends without its closing lines and writes the drop file back.
TEST(HostileCallers, CallerWhoStopsReadingIsALostCarrierAfterTheKeyboardTimeout) {
  TestNode node("stalled");
  SocketCallSetup setup;
  setup.nodeDir = node.dir;
  setup.doorSendBuffer = 1;
  setup.env["LINTEL_TEST_KEYBOARD_TIMEOUT"] = "2";
  SocketCall call(setup);
  ASSERT_TRUE(call.Read(5000, "\x1b[6n"));
  const auto stopped = Clock::now();
  ASSERT_EQ(call.Wait(30'000), 0) << call.Diagnostics();
  const int endedMs = MsSince(stopped);
  call.Read(1000);
  std::printf("ended %d ms after the caller stopped reading; %zu bytes had reached the caller\n",
              endedMs, call.Received().size());
  EXPECT_FALSE(Contains(call.Received(), "Keyboard timeout"))
      << "the sends stalled before the prompt could time out";
  EXPECT_FALSE(Contains(call.Received(), "Thank you"));
  EXPECT_EQ(node.DropLines().size(), 52u);
}

// A BBSDEV.DRP in UTF-8 whose alias holds a character that is a control
// byte in code page 437 (an arrow: 1A, Ctrl-Z, which would end the count
// file for every later read; 18) is counted under a name with "?" in its
// place, and an entry stored with such a byte before keeps its count.
TEST(HostileCallers, AliasWithAControlByteInCodePage437CountsAndKeepsTheTableReadable) {
  struct Case {
    const char* name;
    const char* alias;   // UTF-8
    std::string before;  // BECK!.USR before the runs
    int runs;
    std::string after;
  };
  const Case cases[] = {
      {.name = "an arrow that is Ctrl-Z",
       .alias = "Night\xE2\x86\x92Owl",
       .before = "0\r\n",
       .runs = 2,
       .after = "1\r\n\"Night?Owl\",2\r\n"},
      {.name = "an arrow stored as 18 before",
       .alias = "Night\xE2\x86\x91Owl",
       .before = "1\r\n\"Night\x18Owl\",3\r\n",
       .runs = 1,
       .after = "1\r\n\"Night?Owl\",4\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestNode node("alias", "38400", "7");
    WriteFile(node.dir / "BECK!.USR", c.before);
    std::string drop = ReadFile(fs::path(LINTEL_FIXTURES) / "dropfile/bbsdev-stdio/BBSDEV.DRP");
    drop = WithLine(drop, 4, c.alias);
    drop = WithLine(drop, 11, "2099-01-01T00:00:00Z");
    WriteFile(node.dir / "BBSDEV.DRP", drop);
    for (int run = 0; run < c.runs; ++run) {
      DoorRun r = node.Run();
      r.env["BBSDEV_DRP"] = (node.dir / "BBSDEV.DRP").string();
      DoorProcess door(r);
      EXPECT_EQ(door.Wait(10'000), 0) << door.Caller().Text();
    }
    EXPECT_FALSE(fs::exists(node.dir / "LINTEL.ERR")) << ReadFile(node.dir / "LINTEL.ERR");
    EXPECT_EQ(node.Counts(), c.after);
  }
}

}  // namespace
}  // namespace e2e
