// The door's settings by name: what counts as one, and the warnings for
// variables that look like one but are not.
#include "platform/os/settings_check.h"

#include <gtest/gtest.h>

#include "platform/fakes/fake_dos.h"

namespace lintel::platform {
namespace {

TEST(Settings, Names) {
  struct Case {
    const char* name;
    bool setting;
  };
  const Case cases[] = {
      {"LINTEL_COM1", true},           {"LINTEL_COM4", true},     {"LINTEL_COM5", false},
      {"LINTEL_COM", false},           {"LINTEL_PORT_2A0", true}, {"LINTEL_PORT_2a0", false},
      {"LINTEL_PORT_", false},         {"LINTEL_DRIVE_C", true},  {"LINTEL_DRIVE_c", false},
      {"LINTEL_DRIVE_CD", false},      {"LINTEL_CONSOLE", true},  {"LINTEL_LOG", true},
      {"LINTEL_TELNET", true},         {"LINTEL_CHARSET", true},  {"LINTEL_STDERR", true},
      {"LINTEL_CMO1", false},          {"lintel_com1", false},    {"LINTEL_CONSOLES", false},
      {"LINTEL_TEST_NO_PAUSES", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSetting(c.name), c.setting) << c.name;
}

TEST(Settings, WarningsNameTheVariableAndTheSettingMeant) {
  FakeDos dos;
  dos.env = {{"LINTEL_COM1", "stdio"},
             {"LINTEL_CMO1", "stdio"},
             {"lintel_console", "none"},
             {"PATH", "/bin"},
             {"Lintel_Log", "x"}};
  const std::vector<std::string> warnings = SettingWarnings(dos);
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0],
            "LINTEL_CMO1 is not a setting of the door and is ignored: did you mean LINTEL_COM1?");
  EXPECT_EQ(warnings[1],
            "Lintel_Log is not a setting of the door and is ignored: did you mean LINTEL_LOG?");
  EXPECT_EQ(warnings[2],
            "lintel_console is not a setting of the door and is ignored: did you mean "
            "LINTEL_CONSOLE?");
}

// A typing slip of a setting or of a family's start is named with the
// setting meant; a name far from every setting only points to --help.
TEST(Settings, SlipsNameTheSettingMeant) {
  struct Case {
    const char* name;
    const char* meant;  // "" when none is near
  };
  const Case cases[] = {
      {"LINTEL_CONSOL", "LINTEL_CONSOLE"},
      {"LINTEL_TELENT", "LINTEL_TELNET"},
      {"LINTEL_DRVIE_C", "LINTEL_DRIVE_C"},
      {"LINTEL_PROT_2A0", "LINTEL_PORT_2A0"},
      {"LINTEL_COM7", ""},
      {"LINTEL_SOMETHING_ELSE", ""},
      {"lintel_charst", "LINTEL_CHARSET"},
  };
  for (const Case& c : cases) {
    FakeDos dos;
    dos.env = {{c.name, "x"}};
    const std::vector<std::string> warnings = SettingWarnings(dos);
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    const std::string meant = std::string(": did you mean ") + c.meant + "?";
    if (std::string(c.meant).empty()) {
      EXPECT_NE(warnings[0].find("(beckon --help lists the settings)"), std::string::npos)
          << warnings[0];
    } else {
      EXPECT_NE(warnings[0].find(meant), std::string::npos) << warnings[0];
    }
  }
}

}  // namespace
}  // namespace lintel::platform
