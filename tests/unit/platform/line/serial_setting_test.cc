// Which setting a port number consults, and how its value is understood.
#include "platform/line/serial_setting.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/fakes/fake_dos.h"
#include "tests/support/case_name.h"

namespace lintel::platform {
namespace {

using casename::CaseName;
using casename::PrintTo;

struct LookUpCase {
  const char* label;
  // Signed 16 bits, so an I/O base above 0x7FFF arrives negative: 0xA000 is -0x6000 here, and the
  // name must still read LINTEL_PORT_A000.
  int16_t port;
  std::map<std::string, std::string> env;
  // The name expected in the result even when nothing is set, since error messages quote it.
  const char* name;
  LineKind kind;
  const char* value;
};

// clang-format off
const LookUpCase kLookUps[] = {
    {"Com1Unset", 1, {}, "LINTEL_COM1", LineKind::Stdio, ""},
    {"Com4", 4, {{"LINTEL_COM4", "/dev/ttyS3"}}, "LINTEL_COM4", LineKind::Device, "/dev/ttyS3"},
    {"BaseFallsBackToCom", 0x3F8, {{"LINTEL_COM1", "fd:5"}}, "LINTEL_COM1", LineKind::Descriptor,
     "fd:5"},
    {"Base2E8IsCom4", 0x2E8, {{"LINTEL_COM4", "fd:6"}}, "LINTEL_COM4", LineKind::Descriptor, "fd:6"},
    {"BaseSettingWins",
     0x2F8,
     {{"LINTEL_PORT_2F8", "tcp:bbs:23"}, {"LINTEL_COM2", "fd:5"}},
     "LINTEL_PORT_2F8",
     LineKind::Tcp,
     "tcp:bbs:23"},
    {"OtherBase", 0x2A0, {{"LINTEL_PORT_2A0", "stdio"}}, "LINTEL_PORT_2A0", LineKind::Stdio, "stdio"},
    {"OtherBaseUnset", 0x2A0, {{"LINTEL_COM1", "fd:5"}}, "LINTEL_PORT_2A0", LineKind::Stdio, ""},
    {"HighBaseIsUnsigned", static_cast<int16_t>(-0x6000), {}, "LINTEL_PORT_A000", LineKind::Stdio,
     ""},
    {"ComNumberIsNotABase", 3, {{"LINTEL_PORT_3", "fd:1"}}, "LINTEL_COM3", LineKind::Stdio, ""},
};
// clang-format on

class LookUpTest : public ::testing::TestWithParam<LookUpCase> {};

// Each case gets only its own settings. The kind is checked beside the value because an unset port
// gives stdio with an empty value, while a port set to stdio keeps the word.
TEST_P(LookUpTest, ConsultsTheSettingOfThePort) {
  const LookUpCase& c = GetParam();
  FakeDos dos;
  dos.env = c.env;
  LineSettingResult r = LookUpLineSetting(dos, c.port);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.setting.name, c.name);
  EXPECT_EQ(r.setting.kind, c.kind);
  EXPECT_EQ(r.setting.value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Ports, LookUpTest, ::testing::ValuesIn(kLookUps), CaseName);

// The parse uses the name only as a label, so any will do here. Only the fields that belong to the
// kind are checked.
TEST(ParseLineSetting, ReadsEachKind) {
  LineSettingResult fd = ParseLineSetting("N", "fd:17");
  ASSERT_TRUE(fd.ok());
  EXPECT_EQ(fd.setting.fd, 17);

  LineSettingResult tcp = ParseLineSetting("N", "tcp:bbs.example:2323");
  ASSERT_TRUE(tcp.ok());
  EXPECT_EQ(tcp.setting.host, "bbs.example");
  // The port stays text, as it was written.
  EXPECT_EQ(tcp.setting.service, "2323");

  // The brackets keep the colons of an IPv6 address apart from the one before the port, and they
  // are removed from the host.
  LineSettingResult v6 = ParseLineSetting("N", "tcp:[::1]:23");
  ASSERT_TRUE(v6.ok());
  EXPECT_EQ(v6.setting.host, "::1");
  EXPECT_EQ(v6.setting.service, "23");

  LineSettingResult dev = ParseLineSetting("N", "/dev/ttyUSB0");
  ASSERT_TRUE(dev.ok());
  EXPECT_EQ(dev.setting.kind, LineKind::Device);
  EXPECT_EQ(dev.setting.path, "/dev/ttyUSB0");
}

// Each value lacks a part or has too much: no number, a sign, trailing letters after a digit, no
// port, or an empty host, with and without brackets.
TEST(ParseLineSetting, RefusesMalformedValues) {
  for (const char* bad :
       {"fd:", "fd:x", "fd:-1", "fd:3x", "tcp:", "tcp:host", "tcp::23", "tcp:host:", "tcp:[]:23"}) {
    EXPECT_FALSE(ParseLineSetting("N", bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace lintel::platform
