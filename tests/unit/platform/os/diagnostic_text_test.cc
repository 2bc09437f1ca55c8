// What a diagnostic line may hold: controls, C1 controls and broken UTF-8
// become escapes, well-formed UTF-8 stays, and a long line is cut.
#include "platform/os/diagnostic_text.h"

#include <gtest/gtest.h>

namespace lintel::platform {
namespace {

TEST(PrintableLine, ControlsBecomeEscapesAndTextStays) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain", "DOOR.SYS not found in /srv/bbs", "DOOR.SYS not found in /srv/bbs"},
      {"line end", "a\nbeckon: b\r", "a\\x0Abeckon: b\\x0D"},
      {"escape sequence", "\x1b[2J\x1b]0;x\x07", "\\x1B[2J\\x1B]0;x\\x07"},
      {"DEL and NUL", std::string("a\x7f\0b", 4), "a\\x7F\\x00b"},
      {"UTF-8 name", "JOS\xC3\x89 \xE2\x86\x92", "JOS\xC3\x89 \xE2\x86\x92"},
      {"C1 control in UTF-8",
       "\xC2\x9B"
       "2J",
       "\\xC2\\x9B2J"},
      {"broken UTF-8", "\xC3 \x90 \xE2\x86", "\\xC3 \\x90 \\xE2\\x86"},
      {"overlong form", "\xC0\xAF", "\\xC0\\xAF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintableLine(c.in), c.out);
  }
}

TEST(PrintableLine, ALongLineIsCutWithinItsBound) {
  EXPECT_EQ(PrintableLine(std::string(10, 'a'), 10), std::string(10, 'a'));
  EXPECT_EQ(PrintableLine(std::string(11, 'a'), 10), std::string(10, 'a') + "...");
  // An escape is never cut in two.
  EXPECT_EQ(PrintableLine("abcdefgh\n", 10), "abcdefgh...");
  const std::string big = PrintableLine(std::string(100000, '\n'));
  EXPECT_LE(big.size(), kDiagnosticLineLimit + 3);
  EXPECT_EQ(big.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace lintel::platform
