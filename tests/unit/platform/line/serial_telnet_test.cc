// The line driver with telnet and a UTF-8 caller over a socket pair given
// as fd:N: what the door reads, what is answered at once, what the caller
// gets, and the settings and drop-file defaults that choose them.
#include <gtest/gtest.h>
#include <poll.h>

#include <string>

#include "platform/fakes/fake_dos.h"
#include "platform/line/serial_line.h"
#include "platform/line/telnet.h"
#include "tests/support/case_name.h"
#include "tests/support/serial_test_support.h"

namespace lintel::platform {
namespace {

using casename::CaseName;
using casename::PrintTo;

using namespace lintel::platform::testing;
using namespace std::string_literals;
using namespace telnet;

constexpr uint8_t kTerminalType = 24;
constexpr uint8_t kWindowSize = 31;

std::string Iac(uint8_t command) { return {static_cast<char>(kIac), static_cast<char>(command)}; }
std::string Cmd(uint8_t verb, uint8_t option) { return Iac(verb) + static_cast<char>(option); }

const std::string kOffer = Cmd(kWill, kEcho) + Cmd(kWill, kSuppressGoAhead) +
                           Cmd(kDo, kSuppressGoAhead) + Cmd(kWill, kBinary) + Cmd(kDo, kBinary);

// Nothing more waits on fd: every write of the driver is done when it returns.
bool Quiet(int fd) {
  pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
  return poll(&p, 1, 0) == 0;
}

// A call on a socket pair: the driver on one end, the caller's terminal on the other.
struct Call {
  SocketPair pair;
  FakeDos dos;
  CarrierLossEvent event{.armed = true};
  SystemSerialPort port{dos};

  Call() {
    dos.env["LINTEL_COM1"] = "fd:" + std::to_string(pair.near.fd);
    port.SetCarrierEvent(&event);
  }
  int far() const { return pair.far.fd; }
  // Takes in what the line holds, as the door's poll does.
  void Poll() {
    ASSERT_TRUE(Readable(port.WaitFd()));
    port.InputWaiting();
  }
  std::string Buffered() {
    std::string got;
    while (port.HasBufferedInput()) got.push_back(static_cast<char>(port.ReadByte()));
    return got;
  }
};

struct DriverCase {
  const char* name;
  std::string telnet;   // LINTEL_TELNET
  std::string charset;  // LINTEL_CHARSET
  std::string fromCaller;
  std::string doorReads;
  std::string answers;
  std::string doorSends;
  std::string callerGets;
};

const DriverCase kCases[] = {
    {.name = "TelnetUtf8",
     .telnet = "on",
     .charset = "utf-8",
     .fromCaller = Cmd(kDo, kEcho) + Cmd(kDo, kSuppressGoAhead) + Cmd(kWill, kSuppressGoAhead) +
                   Cmd(kDo, kBinary) + Cmd(kWill, kBinary) + Cmd(kWill, kWindowSize) + Iac(kSb) +
                   static_cast<char>(kWindowSize) + "\0P\0\x18"s + Iac(kSe) + "h\xc3" + Iac(kNop) +
                   "\xa9╒═╕€\r\0"s,
     .doorReads = "h\x82\xd5\xcd\xb8\r",
     .answers = Cmd(kDont, kWindowSize),
     .doorSends = "\xd5\xcd\xb8\x1b[1;33m\x18\xff\r\n",
     .callerGets = "╒═╕\x1b[1;33m\x18\u00a0\r\n"},
    {.name = "TelnetCp437",
     .telnet = "on",
     .charset = "cp437",
     .fromCaller = "a" + Iac(kIac) + "b\r\n" + Cmd(kDo, kTerminalType) + "\xdb",
     .doorReads = "a\xff"
                  "b\r\xdb",
     .answers = Cmd(kWont, kTerminalType),
     .doorSends = "\xff\xdb",
     .callerGets = "\xff\xff\xdb"},
    {.name = "Utf8WithoutTelnet",
     .telnet = "off",
     .charset = "UTF-8",
     .fromCaller = "↑x\xff\r\n",
     .doorReads = "\x18x\r\n",
     .answers = "",
     .doorSends = "\xc4\xc4\xff",
     .callerGets = "──\u00a0"},
    {.name = "Neither",
     .telnet = "",
     .charset = "",
     .fromCaller = Cmd(kDo, kEcho) + "\r\0"s,
     .doorReads = Cmd(kDo, kEcho) + "\r\0"s,
     .answers = "",
     .doorSends = "\xff",
     .callerGets = "\xff"},
};

class SerialTelnetTest : public ::testing::TestWithParam<DriverCase> {
 protected:
  void SetUp() override {
    const DriverCase& c = GetParam();
    if (!c.telnet.empty()) call_.dos.env["LINTEL_TELNET"] = c.telnet;
    if (!c.charset.empty()) call_.dos.env["LINTEL_CHARSET"] = c.charset;
    OpenResult r = call_.port.Open(1, 0, 8, 0, 0, 2);
    ASSERT_TRUE(r.ok()) << r.detail;
    if (c.telnet == "on") {
      EXPECT_EQ(ReadFor(call_.far(), kOffer.size()), kOffer);
    }
    EXPECT_TRUE(Quiet(call_.far()));
  }

  // The answers are on the line before the door sends anything; then the
  // door's text, and nothing else.
  void Finish() {
    const DriverCase& c = GetParam();
    EXPECT_EQ(call_.Buffered(), c.doorReads);
    EXPECT_EQ(ReadFor(call_.far(), c.answers.size()), c.answers);
    EXPECT_TRUE(Quiet(call_.far()));
    call_.port.Send(c.doorSends);
    EXPECT_EQ(ReadFor(call_.far(), c.callerGets.size()), c.callerGets);
    EXPECT_TRUE(Quiet(call_.far()));
    EXPECT_EQ(call_.port.NoCarrier(), 0);
    EXPECT_FALSE(call_.event.pending);
  }

  Call call_;
};

TEST_P(SerialTelnetTest, Whole) {
  ASSERT_TRUE(WriteAll(call_.far(), GetParam().fromCaller));
  call_.Poll();
  Finish();
}

TEST_P(SerialTelnetTest, ByteByByte) {
  for (char byte : GetParam().fromCaller) {
    ASSERT_TRUE(WriteAll(call_.far(), std::string(1, byte)));
    call_.Poll();
  }
  Finish();
}

INSTANTIATE_TEST_SUITE_P(Codecs, SerialTelnetTest, ::testing::ValuesIn(kCases), CaseName);

// A drop file's socket handle, telnet and character set, when the sysop says nothing.
TEST(SerialTelnet, DropFileDefaultsApply) {
  Call call;
  call.dos.env.clear();
  call.port.SetDefaults(
      {.line = "fd:" + std::to_string(call.pair.near.fd), .telnet = true, .charset = "UTF-8"});
  ASSERT_TRUE(call.port.Open(1, 0, 8, 0, 0, 2).ok());
  EXPECT_EQ(call.port.WaitFd(), call.pair.near.fd);
  EXPECT_EQ(ReadFor(call.far(), kOffer.size()), kOffer);
  ASSERT_TRUE(WriteAll(call.far(), "╒" + Iac(kIac)));
  call.Poll();
  EXPECT_EQ(call.Buffered(), "\xd5");  // a lone 255 is no UTF-8
}

// The sysop's settings win over the drop file's: the line, telnet and the character set.
TEST(SerialTelnet, SettingsOverrideDropFileDefaults) {
  Call call;
  SocketPair other;
  call.dos.env["LINTEL_TELNET"] = "OFF";
  call.dos.env["LINTEL_CHARSET"] = "CP437";
  call.port.SetDefaults(
      {.line = "fd:" + std::to_string(other.near.fd), .telnet = true, .charset = "utf-8"});
  ASSERT_TRUE(call.port.Open(1, 0, 8, 0, 0, 2).ok());
  EXPECT_EQ(call.port.WaitFd(), call.pair.near.fd);
  EXPECT_TRUE(Quiet(call.far()));
  ASSERT_TRUE(WriteAll(call.far(), "\xff\xd5"));
  call.Poll();
  EXPECT_EQ(call.Buffered(), "\xff\xd5");
}

TEST(SerialTelnet, UnknownDropFileCharsetIsCp437) {
  Call call;
  call.port.SetDefaults({.line = "", .telnet = false, .charset = "KOI8-R"});
  ASSERT_TRUE(call.port.Open(1, 0, 8, 0, 0, 2).ok());
  call.port.Send("\xc4");
  EXPECT_EQ(ReadFor(call.far(), 1), "\xc4");
}

TEST(SerialTelnet, OnOffTakesTheCommonWordsForYesAndNo) {
  struct Word {
    const char* value;
    bool on;
  } const words[] = {{"on", true},   {"YES", true}, {"true", true},   {"1", true},
                     {"off", false}, {"no", false}, {"False", false}, {"0", false}};
  for (const Word& w : words) {
    SCOPED_TRACE(w.value);
    Call call;
    call.dos.env["LINTEL_TELNET"] = w.value;
    ASSERT_TRUE(call.port.Open(1, 0, 8, 0, 0, 2).ok());
    if (w.on) {
      EXPECT_EQ(ReadFor(call.far(), kOffer.size()), kOffer) << "the door offers telnet";
    }
    EXPECT_TRUE(Quiet(call.far()));
  }
}

TEST(SerialTelnet, BadSettingsAreClearErrors) {
  struct Bad {
    const char* name;
    const char* value;
    const char* why;
  } const cases[] = {
      {"LINTEL_TELNET", "maybe", "wants on or off"},
      {"LINTEL_TELNET", "2", "wants on or off"},
      {"LINTEL_CHARSET", "latin1", "wants cp437 or utf-8"},
  };
  for (const Bad& c : cases) {
    Call call;
    call.dos.env[c.name] = c.value;
    OpenResult r = call.port.Open(1, 0, 8, 0, 0, 2);
    EXPECT_EQ(r.errNumber, 68) << c.value;
    EXPECT_NE(r.detail.find(std::string(c.name) + "=" + c.value), std::string::npos) << r.detail;
    EXPECT_NE(r.detail.find(c.why), std::string::npos) << r.detail;
    EXPECT_FALSE(call.port.IsOpen());
    EXPECT_TRUE(Quiet(call.far()));
  }
}

// The close-and-reopen that keeps the call keeps telnet where it was: no
// second offer, and a command split across it still decodes.
TEST(SerialTelnet, RefreshKeepsTheTelnetState) {
  Call call;
  call.dos.env["LINTEL_TELNET"] = "on";
  ASSERT_TRUE(call.port.Open(1, 0, 8, 0, 0, 2).ok());
  EXPECT_EQ(ReadFor(call.far(), kOffer.size()), kOffer);
  ASSERT_TRUE(WriteAll(call.far(), Iac(kIac).substr(0, 1)));
  call.Poll();
  ASSERT_TRUE(call.port.Refresh().ok());
  ASSERT_TRUE(WriteAll(call.far(), Iac(kIac).substr(1) + "x"));
  call.Poll();
  EXPECT_EQ(call.Buffered(), "\xffx");
  EXPECT_TRUE(Quiet(call.far()));

  // A new Open is a new connection as far as the door knows: it offers again.
  ASSERT_TRUE(call.port.Open(1, 0, 8, 0, 0, 2).ok());
  EXPECT_EQ(ReadFor(call.far(), kOffer.size()), kOffer);
}

// A flush drops the caller's data, but answers what it found.
TEST(SerialTelnet, FlushDropsDataAndStillAnswers) {
  Call call;
  call.dos.env["LINTEL_TELNET"] = "on";
  call.dos.env["LINTEL_CHARSET"] = "utf-8";
  ASSERT_TRUE(call.port.Open(1, 0, 8, 0, 0, 2).ok());
  EXPECT_EQ(ReadFor(call.far(), kOffer.size()), kOffer);
  ASSERT_TRUE(WriteAll(call.far(), "ab" + Cmd(kDo, kTerminalType) + "\xe2\x95"));
  ASSERT_TRUE(Readable(call.port.WaitFd()));
  call.port.FlushInput();
  EXPECT_FALSE(call.port.HasBufferedInput());
  EXPECT_EQ(ReadFor(call.far(), 3), Cmd(kWont, kTerminalType));
  ASSERT_TRUE(WriteAll(call.far(),
                       "\x92"
                       "c"));
  call.Poll();
  EXPECT_EQ(call.Buffered(), "c");
}

TEST(SerialTelnet, HangUpMidCommandIsACarrierLoss) {
  Call call;
  call.dos.env["LINTEL_TELNET"] = "on";
  ASSERT_TRUE(call.port.Open(1, 0, 8, 0, 0, 2).ok());
  ASSERT_TRUE(WriteAll(call.far(), Iac(kDo)));
  call.pair.far.Reset();
  ASSERT_TRUE(Readable(call.port.WaitFd()));
  EXPECT_EQ(call.port.InputWaiting(), 0);
  EXPECT_TRUE(call.event.pending);
  EXPECT_EQ(call.port.NoCarrier(), 1);
  EXPECT_FALSE(call.port.HasBufferedInput());
}

}  // namespace
}  // namespace lintel::platform
