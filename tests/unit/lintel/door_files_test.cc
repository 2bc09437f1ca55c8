// The door's own files on real files in a temporary node directory: the
// settings file's lines and typed look-ups with the diagnostics a sysop
// reads, and the activity log, appended whole by several nodes at once.

#include "door/base/door_error.h"
#include "lintel/activity_log.h"
#include "lintel/door_settings.h"
#include "tests/support/dropfile_support.h"
#include "tests/support/nodes_at_once.h"

namespace lintel::testing {
namespace {

// Adds to the node directory a helper that catches the one exception type these files report
// faults with. Any other exception goes through it and fails the test.
class DoorFilesTest : public NodeDirTest {
 protected:
  // The diagnostic of the DoorError that f raises, with its error number.
  template <class F>
  std::string Fault(F&& f, int16_t& errNumber) {
    try {
      f();
    } catch (const DoorError& e) {
      errNumber = e.errNumber;
      return e.detail;
    }
    // Cleared on success too, so a number left from an earlier call cannot be taken for a fault.
    errNumber = 0;
    return {};
  }
};

TEST_F(DoorFilesTest, SettingsLinesAndTypedLookUps) {
  Put("ONELINER.INI",
      "; the door's settings\r\n"
      "Title = The Wall\r\n"
      "  maxlines=10  \r\n"
      "# another comment\r\n"
      "\r\n"
      "Greeting = \"  Hello  \"\r\n"
      "[Colours]\r\n"
      "Text = 11\r\n"
      "Shadow = off\r\n"
      "Empty =\r\n");
  const DoorSettings s = DoorSettings::Load(DosPath("ONELINER.INI"));
  // Names are matched without regard to case, in the file and in the look-up alike: maxlines is
  // found as MaxLines, and TITLE finds Title.
  EXPECT_EQ(s.Text("TITLE"), "The Wall");
  EXPECT_EQ(s.Number("MaxLines", 5), 10);
  EXPECT_EQ(s.Text("greeting"), "  Hello  ") << "quotes keep the outer blanks";
  EXPECT_EQ(s.Number("Colours.Text", 7), 11);
  EXPECT_FALSE(s.Flag("colours.shadow", true));
  EXPECT_TRUE(s.Has("Colours.Empty"));
  // A name that is present with an empty value gives that empty value; the fallback is for absent
  // names.
  EXPECT_EQ(s.Text("Colours.Empty", "x"), "");
  EXPECT_EQ(s.Number("Missing", 42), 42);
  EXPECT_TRUE(s.Flag("Missing", true));
  EXPECT_EQ(s.Text("Text"), "") << "a name in a section is not the bare name";
  // Title, maxlines, Greeting and the three names under Colours; comments, the blank line and the
  // section header add no entry.
  EXPECT_EQ(s.All().size(), 6u);

  Put("LF.INI", "A = 1\nB = two\n");
  EXPECT_EQ(DoorSettings::Load(DosPath("LF.INI")).Text("b"), "two") << "a file of LF line ends";
}

TEST_F(DoorFilesTest, AMissingSettingsFileGivesTheDefaults) {
  const DoorSettings s = DoorSettings::Load(DosPath("NONE.INI"));
  EXPECT_TRUE(s.All().empty());
  EXPECT_EQ(s.Text("Title", "Default"), "Default");
}

TEST_F(DoorFilesTest, BadLinesAndValuesAreNamedForTheSysop) {
  // A bad line has to fail in Load and a bad value at its look-up, so lookUp says how far a case
  // must get before the error is due.
  struct BadCase {
    const char* name;
    std::string file;
    std::string lookUp;  // "" for a bad line, else "number" or "flag"
    int16_t errNumber;
    std::string detail;
  };
  const BadCase cases[] = {
      {"a line without =", "A = 1\r\nnonsense here\r\n", "", kSyntaxError,
       "line 2: \"nonsense here\" is not NAME = VALUE"},
      {"a line with no name", "= 3\r\n", "", kSyntaxError, "line 1: \"= 3\""},
      {"a number that is not one", "Max = ten\r\n", "number", kTypeMismatch,
       "MAX is \"ten\", not a whole number"},
      {"a number with a tail", "Max = 10x\r\n", "number", kTypeMismatch, "\"10x\""},
      {"a flag that is not one", "Max = maybe\r\n", "flag", kTypeMismatch,
       "MAX is \"maybe\", not yes or no"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Put("BAD.INI", c.file);
    int16_t err = 0;
    // Load is inside the callable as well, since the first two cases fail there and no look-up is
    // reached.
    const std::string detail = Fault(
        [&] {
          const DoorSettings s = DoorSettings::Load(DosPath("BAD.INI"));
          if (c.lookUp == "number") s.Number("Max", 0);
          if (c.lookUp == "flag") s.Flag("Max", false);
        },
        err);
    EXPECT_EQ(err, c.errNumber);
    // The file name is checked apart from the detail, so each message must tell the sysop both
    // where and what.
    EXPECT_NE(detail.find("BAD.INI"), std::string::npos) << detail;
    EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
  }
}

TEST_F(DoorFilesTest, ActivityLogLinesAreDatedWithTheNodeAndOneLineEach) {
  state().nodeNumber = 3;
  state().callerName = "JOHN DOE";
  // CR and LF each become one blank, which is why two blanks stand between "hi" and "there" below.
  // Left in, they would split the entry over two lines.
  LogActivity(door(), DosPath("ONELINER.LOG"), "added \"hi\r\nthere\"");
  // Moved between the two calls to show that the time is taken anew for each entry.
  fake().clock.SetTime(10, 21, 5);
  LogActivity(door(), DosPath("ONELINER.LOG"), "left");
  EXPECT_EQ(ReadBytes(Node("ONELINER.LOG")),
            "12-20-1992 10:20:00 node 3 JOHN DOE: added \"hi  there\"\r\n"
            "12-20-1992 10:21:05 node 3 JOHN DOE: left\r\n");
}

TEST_F(DoorFilesTest, ActivityLogRefusesALinkAndNamesTheFile) {
  // Writing through a link to /dev/null would succeed and lose the line unnoticed, so an error
  // number is the only sign that the link was refused.
  fs::create_symlink("/dev/null", Node("LINK.LOG"));
  int16_t err = 0;
  const std::string detail = Fault([&] { LogActivity(door(), DosPath("LINK.LOG"), "x"); }, err);
  EXPECT_NE(err, 0);
  EXPECT_NE(detail.find("LINK.LOG"), std::string::npos) << detail;
}

// Nodes logging at once: every line arrives whole, none lost.
TEST_F(DoorFilesTest, ActivityLogFromSeveralNodesAtOnce) {
  constexpr int kNodes = 6, kLines = 200;
  RunNodesAtOnce(1, kNodes, [&](int node) {
    state().nodeNumber = static_cast<int16_t>(node);
    state().callerName = "CALLER";
    for (int i = 0; i < kLines; ++i) {
      // Each node writes its own letter, "b" for node 1 up to "g" for node 6, so a line mixed from
      // two nodes would not match below.
      LogActivity(door(), DosPath("SHARED.LOG"), std::string(60, static_cast<char>('a' + node)));
    }
  });
  const std::string log = ReadBytes(Node("SHARED.LOG"));
  std::map<int, int> perNode;
  size_t at = 0, end;
  while ((end = log.find("\r\n", at)) != std::string::npos) {
    const std::string line = log.substr(at, end - at);
    at = end + 2;
    // The date and time with their blanks take 20 characters and "node " five more, so the number
    // is at index 25. One digit is read, which holds for up to nine nodes.
    const int node = line[25] - '0';
    ASSERT_EQ(line, "12-20-1992 10:20:00 node " + std::to_string(node) +
                        " CALLER: " + std::string(60, static_cast<char>('a' + node)));
    ++perNode[node];
  }
  // The last CR LF must end the file; bytes after it would be part of a broken line that the loop
  // did not see.
  EXPECT_EQ(at, log.size());
  // The order of the nodes' lines is left open, so just the count for each node is compared, 200
  // apiece.
  for (int node = 1; node <= kNodes; ++node) EXPECT_EQ(perNode[node], kLines) << node;
}

}  // namespace
}  // namespace lintel::testing
