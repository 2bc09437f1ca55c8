// Choosing the format by the path, the configuration error, the write-back
// of an unknown kind, and the ways a reader refuses a file: too short,
// missing, fewer lines than it needs.
#include "dropfile/select.h"

#include <gtest/gtest.h>

#include "door/base/door_error.h"
#include "dropfile/line_format.h"
#include "tests/support/case_name.h"
#include "tests/support/dropfile_support.h"

namespace lintel::testing {
namespace {

using casename::CaseName;
using casename::PrintTo;

// Error is a DoorError raised by ReadDropFile itself; Exit is a path or file that is refused,
// which ReadDropFileAsStartUp turns into DoorExit.
enum class Outcome { Error, Exit };

// What a reader of a file that is not there shows: its kind (set first),
// and how it ends.
struct SelectionCase {
  const char* label;
  const char* path;
  // The kind left in the state after the failure. For USERINFO.DAT that is DoorSys, because
  // reading stops at the missing DOOR.SYS before the format's own kind is set.
  int16_t kind;
  Outcome outcome;
};

// clang-format off
constexpr SelectionCase kSelections[] = {
    {"PcboardSys", "P:\\PCBOARD.SYS", PcboardSys, Outcome::Exit},
    {"PcboardSysWhateverItContains", "P:\\USERS.SYS-DOOR.SYS-PCBOARD.SYS", PcboardSys, Outcome::Exit},
    {"UsersSys", "P:\\USERS.SYS", UsersSys, Outcome::Exit},
    {"DoorSys", "P:\\DOOR.SYS", DoorSys, Outcome::Error},
    {"NameEndingInDoorSys", "P:\\XDOOR.SYS", DoorSys, Outcome::Error},
    {"CallinfoBbs", "P:\\CALLINFO.BBS", CallinfoBbs, Outcome::Error},
    {"ChainTxt", "P:\\CHAIN.TXT", ChainTxt, Outcome::Error},
    {"Dorinfo1Def", "P:\\BBS\\DORINFO1.DEF", DorinfoDef, Outcome::Error},
    {"DorinfoDefWithoutDigit", "P:\\BBS\\DORINFO.DEF", DorinfoDef, Outcome::Error},
    {"SfdoorsDat", "P:\\SFDOORS.DAT", SfdoorsDat, Outcome::Error},
    // The DOOR.SYS beside it is read first, and it is missing too.
    {"UserinfoDat", "P:\\USERINFO.DAT", DoorSys, Outcome::Error},
    {"GtuserBbs", "P:\\GTUSER.BBS", GtuserBbs, Outcome::Error},
    // Any case: a variable's value keeps its own.
    {"LowerCaseName", "P:\\door.sys", DoorSys, Outcome::Error},
    // A path where no file is, though it is WWIV's own form (a test BBS may have one).
    {"WwivChainTxt", "/nonexistent/wwiv/e/1/temp/chain.txt", ChainTxt, Outcome::Error},
    {"LowerCaseDorinfo", "p:\\bbs\\dorinfo1.def", DorinfoDef, Outcome::Error},
    {"MixedCaseDoor32", "P:\\Door32.Sys", Door32Sys, Outcome::Error},
    {"BackupOfDoorSys", "P:\\DOOR.SYS.BAK", NoDropFile, Outcome::Exit},
    {"EmptyPath", "", NoDropFile, Outcome::Exit},
};
// clang-format on

class SelectionTest : public NodeDirTest, public ::testing::WithParamInterface<SelectionCase> {};

// No file is written, so each read fails, and the kind it leaves behind tells which reader the
// path led to.
TEST_P(SelectionTest, PicksTheReaderByTheEndOfThePath) {
  const SelectionCase& c = GetParam();
  if (c.outcome == Outcome::Error) {
    try {
      ReadDropFile(door(), c.path);
      // Without this a read that returned normally would pass through the try block unnoticed.
      FAIL() << "read a missing file";
    } catch (const DoorError& e) {
      // 53 is file not found and 76 path not found. Both are accepted because some cases name a
      // directory that does not exist, such as P:\BBS, and others just a missing file.
      EXPECT_TRUE(e.errNumber == 53 || e.errNumber == 76) << e.errNumber;
    }
  } else {
    EXPECT_THROW(ReadDropFileAsStartUp(door(), c.path), DoorExit);
  }
  // Relies on the reader setting the kind before it opens the file; setting it afterwards would
  // leave nothing to check here.
  EXPECT_EQ(state().dropFileKind, c.kind);
}

INSTANTIATE_TEST_SUITE_P(Paths, SelectionTest, ::testing::ValuesIn(kSelections), CaseName);

using SelectTest = NodeDirTest;

TEST_F(SelectTest, UnknownPathShowsTheConfigurationErrorAndEnds) {
  // Caught by hand rather than with EXPECT_THROW so that the exit code can be checked: a wrong
  // configuration still ends with code 0.
  try {
    ReadDropFileAsStartUp(door(), "P:\\EXITINFO.BBS");
    FAIL() << "returned";
  } catch (const DoorExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  const std::string screen = ScreenText();
  // The message is checked a screen line at a time, since the screen text has its own row breaks
  // between the parts.
  EXPECT_NE(screen.find("Configuration error!  You must specify the path to one of the following:"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,"),
            std::string::npos);
  EXPECT_NE(screen.find("DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT, GTUSER.BBS or DOOR32.SYS,"),
            std::string::npos);
  EXPECT_NE(screen.find("or set BBSDEV_DRP to the path of a BBSDEV.DRP."), std::string::npos);
  EXPECT_EQ(fake().local.BellCount(), 1);
  EXPECT_EQ(state().dropFileKind, NoDropFile);
}

TEST_F(SelectTest, WriteBackWithoutAKnownKindWritesNothing) {
  // 0 is the value for no drop file, 12 and -1 lie outside the known kinds.
  for (int16_t kind : {int16_t{0}, int16_t{12}, int16_t{-1}}) {
    // A new door starts with a clean screen and a bell count of zero; without it the second round
    // would count two bells and could find the first round's message.
    NewDoor();
    state().dropFileKind = kind;
    // A usable path, so that a write made in spite of the unknown kind would leave a file for the
    // check below to find.
    state().dropFilePath = DosPath("DOOR.SYS");
    WriteDropFile(door());
    EXPECT_NE(ScreenText().find("Error writing System File!!"), std::string::npos) << kind;
    EXPECT_EQ(fake().local.BellCount(), 1);
    EXPECT_TRUE(fs::is_empty(dir_)) << kind;
  }
}

TEST_F(SelectTest, ReadOnlyKindsWriteNothingBack) {
  // Both kinds share one path, as neither should touch it. The same door can serve both rounds
  // because the bell count is to stay at zero throughout.
  for (int16_t kind : {int16_t{ChainTxt}, int16_t{GtuserBbs}}) {
    state().dropFileKind = kind;
    state().dropFilePath = DosPath("CHAIN.TXT");
    WriteDropFile(door());
    EXPECT_TRUE(fs::is_empty(dir_));
    EXPECT_EQ(fake().local.BellCount(), 0);
  }
}

// A file below the size check: the format's message, and the program ends.
struct ShortCase {
  // The sizes sit just under each format's limit where they can: 11 bytes for DOOR.SYS and
  // CALLINFO.BBS, 5 for DORINFO1.DEF, 127 for PCBOARD.SYS (three pieces of 32 blanks and one of
  // 31).
  const char* label;
  const char* file;  // written with the bytes below (nullptr: not written)
  std::string_view bytes;
  // Differs from file in the USERS.SYS case, where the companion PCBOARD.SYS is the one missing
  // and the message names that, without a path.
  const char* readPath;
  const char* message;
  // Whether the message is drawn in colour 12 on black. The false cases are checked as well: they
  // must not have that colour.
  bool lightRed;
};

// clang-format off
const ShortCase kShortFiles[] = {
    {"DoorSysOf11Bytes", "DOOR.SYS", "COM1:\r\n240\r", "DOOR.SYS", "Error reading P:\\DOOR.SYS", false},
    {"EmptyDoorSys", "DOOR.SYS", "", "DOOR.SYS", "Error reading P:\\DOOR.SYS", false},
    {"CallinfoOf11Bytes", "CALLINFO.BBS", "JOHN\r\n5\r\n\r\n", "CALLINFO.BBS",
     "Error reading P:\\CALLINFO.BBS", true},
    {"DorinfoOf5Bytes", "DORINFO1.DEF", "BBS\r\n", "DORINFO1.DEF", "Error reading P:\\DORINFO1.DEF", true},
    {"PcboardSysOf127Bytes", "PCBOARD.SYS", std::string_view("                                "
                                                             "                                "
                                                             "                                "
                                                             "                               "),
     "PCBOARD.SYS", "Error reading P:\\PCBOARD.SYS", false},
    {"PcboardSysMissing", nullptr, "", "PCBOARD.SYS", "Error reading P:\\PCBOARD.SYS", false},
    {"PcboardSysOfUsersSysMissing", nullptr, "", "USERS.SYS", "Error reading PCBOARD.SYS", false},
};
// clang-format on

class ShortFileTest : public NodeDirTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortFileTest, ShowsTheMessageAndEnds) {
  const ShortCase& c = GetParam();
  if (c.file != nullptr) Put(c.file, c.bytes);
  EXPECT_THROW(ReadDropFileAsStartUp(door(), DosPath(c.readPath)), DoorExit);
  const std::string screen = ScreenText();
  size_t at = screen.find(c.message);
  // ASSERT rather than EXPECT: without the message on the screen, the colour check below would
  // find no row and say nothing.
  ASSERT_NE(at, std::string::npos) << screen;
  EXPECT_EQ(fake().local.BellCount(), 1);
  // Find the message's first cell to see its colour.
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    // Screen cells count from 1, and the message starts in the first column, so "Er" there is
    // enough to recognise its row.
    if (fake().local.Screen().At(row, 1).ch == 'E' && fake().local.Screen().At(row, 2).ch == 'r') {
      EXPECT_EQ(fake().local.Screen().At(row, 1).attr == platform::MakeAttribute(12, 0),
                c.lightRed);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ShortFileTest, ::testing::ValuesIn(kShortFiles), CaseName);

TEST_F(SelectTest, CallinfoPauseEndsEarlyAtAKey) {
  for (bool key : {false, true}) {
    NewDoor();
    // The pause has to run in this test, so skipping is switched off on each new door.
    door().skipPauses = false;
    Put("CALLINFO.BBS", "SHORT\r\n");
    // Pressed before the read, so the key is already waiting when the pause begins.
    if (key) fake().keyboard.Press("x");
    // This is the fake clock, which the pause moves on, so the three seconds are measured without
    // being spent.
    const int64_t before = fake().clock.MonotonicMs();
    EXPECT_THROW(ReadDropFileAsStartUp(door(), DosPath("CALLINFO.BBS")), DoorExit);
    const int64_t waited = fake().clock.MonotonicMs() - before;
    if (key)
      EXPECT_LT(waited, 3000);
    else
      EXPECT_GE(waited, 3000);
  }
}

// A reader draws nothing and ends nothing: it hands start-up the refusal.
TEST_F(SelectTest, ARefusalIsReportedNotShown) {
  // 7 bytes with the line end, the number the diagnostic has to name below.
  Put("CALLINFO.BBS", "SHORT\r\n");
  try {
    ReadDropFile(door(), DosPath("CALLINFO.BBS"));
    FAIL() << "accepted the file";
  } catch (const DropFileRefusal& refusal) {
    // The refusal carries all that start-up needs to show it: text, colour, pause and a separate
    // diagnostic. The last two checks make sure the reader used none of it itself.
    EXPECT_EQ(refusal.screenText, "Error reading " + DosPath("CALLINFO.BBS") + "\r\n");
    EXPECT_EQ(refusal.foreground, kLightRed);
    EXPECT_EQ(refusal.keyPauseMs, 3000);
    EXPECT_NE(refusal.diagnostic.find("it holds 7 bytes"), std::string::npos) << refusal.diagnostic;
  }
  EXPECT_EQ(fake().local.BellCount(), 0);
  EXPECT_EQ(ScreenText().find("Error reading"), std::string::npos);
}

TEST_F(SelectTest, ReadTextLinesPadsAndTrims) {
  Put("X.TXT", "  one  \r\n\r\ntwo\r\n");
  // Five lines are asked of a file that has three, so the last two show what the missing setting
  // does. A minimum size of 0 keeps the size check out of the way.
  LineFormat format{.kind = DoorSys,
                    .label = 2100,
                    .lineCount = 5,
                    .missing = MissingLines::Empty,
                    .minimumSize = 0,
                    .rules = {}};
  // Blanks around "one" are trimmed, the empty second line keeps its place, and two empty strings
  // fill up to five.
  std::vector<std::string> lines = ReadTextLines(door(), DosPath("X.TXT"), format);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two", "", ""}));
  // The file and the rest of the format stay the same, so the error comes from this setting alone,
  // at the fourth line.
  format.missing = MissingLines::Raise;
  try {
    ReadTextLines(door(), DosPath("X.TXT"), format);
    FAIL() << "read past the end";
  } catch (const DoorError& e) {
    EXPECT_EQ(e.errNumber, 62);
  }
}

}  // namespace
}  // namespace lintel::testing
