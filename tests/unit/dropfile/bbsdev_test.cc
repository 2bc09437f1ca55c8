// BBSDEV.DRP: local, stdio and socket calls from fixtures (UTF-8 text,
// LF-only and CR LF, a logoff time), the refusals of an unknown major
// version and connection type, the minutes left counted to the logoff
// time, and the UTF-8 and time rules on their own.
#include "dropfile/bbsdev.h"

#include <gtest/gtest.h>

#include <sstream>

#include "door/base/door_error.h"
#include "dropfile/select.h"
#include "dropfile/utc_time.h"
#include "tests/support/case_name.h"
#include "tests/support/dropfile_support.h"

namespace lintel::testing {
namespace {

using casename::CaseName;
using casename::PrintTo;

// Nineteen lines with the given ones replaced (line n is element n - 1).
std::string BbsdevBytes(std::initializer_list<std::pair<int, std::string_view>> changes) {
  // A file the reader accepts, so a test that replaces one line sees the effect of that line
  // alone. The lines changed below are 1 version, 2 connection type, 3 descriptor, 4 alias, 8
  // ANSI, 11 logoff time, 12 character set, 17 access level and 19 local display.
  std::vector<std::string> lines = {"1.0",   "stdio", "",   "Alias", "1",     "80", "24",
                                    "Y",     "N",     "",   "",      "CP437", "en", "BBS",
                                    "Board", "Op",    "10", "1",     "Y"};
  // Line numbers must lie between 1 and 19; the index is not checked.
  for (const auto& [n, text] : changes) lines[static_cast<size_t>(n - 1)] = text;
  std::string out;
  // The last line gets its line feed too.
  for (const std::string& l : lines) (out += l) += "\n";
  return out;
}

// Expected values for door.lineDefaults. The fields of the door's state are listed in the
// fixture's own fields.txt.
struct BbsdevFixture {
  const char* name;  // fixture directory
  const char* line;  // door.lineDefaults after reading
  bool telnet;
  const char* charset;
};

// Only the socket call names a line: descriptor 9 becomes "fd:9" with telnet on. Local and stdio
// calls leave the name empty and telnet off.
constexpr BbsdevFixture kFixtures[] = {
    {.name = "bbsdev-local", .line = "", .telnet = false, .charset = "cp437"},
    {.name = "bbsdev-stdio", .line = "", .telnet = false, .charset = "utf-8"},
    {.name = "bbsdev-socket-utf8", .line = "fd:9", .telnet = true, .charset = "utf-8"},
};

// NodeDirTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BbsdevFixtureTest : public NodeDirTest, public ::testing::WithParamInterface<BbsdevFixture> {
 protected:
  fs::path Fixture() const { return FixtureDir(GetParam().name); }
};

TEST_P(BbsdevFixtureTest, FieldsAndLineAfterReading) {
  // Works on a copy, so the fixture itself stays as it is.
  fs::copy_file(Fixture() / "BBSDEV.DRP", Node("BBSDEV.DRP"));
  // The environment names it by its Linux path.
  ReadBbsdevDrp(door(), Node("BBSDEV.DRP").string());
  std::istringstream fields(ReadBytes(Fixture() / "fields.txt"));
  std::string line;
  while (std::getline(fields, line)) {
    // Splits at the first '=', so a value may contain more of them. Each line needs one: without
    // it eq + 1 wraps round to 0, and the whole line would serve as both name and value.
    size_t eq = line.find('=');
    EXPECT_EQ(FieldText(state(), line.substr(0, eq)), line.substr(eq + 1)) << line.substr(0, eq);
  }
  EXPECT_EQ(door().lineDefaults.line, GetParam().line);
  EXPECT_EQ(door().lineDefaults.telnet, GetParam().telnet);
  EXPECT_EQ(door().lineDefaults.charset, GetParam().charset);
  // A refused file rings the bell once, so silence here means that nothing was reported.
  EXPECT_EQ(fake().local.BellCount(), 0);
}

TEST_P(BbsdevFixtureTest, NothingIsWrittenBackAndNothingShown) {
  fs::copy_file(Fixture() / "BBSDEV.DRP", Node("BBSDEV.DRP"));
  ReadBbsdevDrp(door(), Node("BBSDEV.DRP").string());
  // A changed value gives a writer something to write, so unchanged bytes mean that the file was
  // left alone.
  state().minutesLeft = 17;
  WriteDropFile(door());
  EXPECT_EQ(ReadBytes(Node("BBSDEV.DRP")), ReadBytes(Fixture() / "BBSDEV.DRP"));
  // The copied file must be the only entry, so a backup or temporary file left behind would fail
  // the test.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_EQ(fake().local.BellCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BbsdevFixtureTest, ::testing::ValuesIn(kFixtures), CaseName);

// A file the door refuses: the two lines on the local screen, and the end.
struct Refusal {
  const char* label;
  std::string bytes;
  const char* reason;
  const char* advice;
};

// Shared by several refusals below; the second line on the screen depends on what was refused.
constexpr const char* kVersionAdvice = "This door reads version 1.x.";
constexpr const char* kConnectionAdvice = "This door takes local, stdio, socket or serial.";

const Refusal kRefusals[] = {
    {"MajorVersion2", BbsdevBytes({{1, "2.0"}}), "BBSDEV.DRP version \"2.0\" is not supported.",
     kVersionAdvice},
    {"MajorVersion10", BbsdevBytes({{1, "10.1"}}), "BBSDEV.DRP version \"10.1\" is not supported.",
     kVersionAdvice},
    {"NoVersion", BbsdevBytes({{1, ""}}), "BBSDEV.DRP version \"\" is not supported.",
     kVersionAdvice},
    {"EmptyFile", "", "BBSDEV.DRP version \"\" is not supported.", kVersionAdvice},
    {"TelnetConnection", BbsdevBytes({{2, "telnet"}}),
     "BBSDEV.DRP connection type \"telnet\" is not supported.", kConnectionAdvice},
    {"NoConnection", BbsdevBytes({{2, ""}}), "BBSDEV.DRP connection type \"\" is not supported.",
     kConnectionAdvice},
    {"LongConnectionIsCut", BbsdevBytes({{2, "a-very-long-connection-type-name"}}),
     "BBSDEV.DRP connection type \"a-very-long-connection-t\" is not supported.",
     kConnectionAdvice},
    {"SocketWithoutDescriptor", BbsdevBytes({{2, "socket"}, {3, ""}}),
     "BBSDEV.DRP socket connection without a descriptor.",
     "Line 3 holds \"\", not a descriptor number."},
    {"SocketWithNegativeDescriptor", BbsdevBytes({{2, "socket"}, {3, "-1"}}),
     "BBSDEV.DRP socket connection without a descriptor.",
     "Line 3 holds \"-1\", not a descriptor number."},
};

class BbsdevRefusalTest : public NodeDirTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(BbsdevRefusalTest, ShowsTheReasonAndEnds) {
  Put("BBSDEV.DRP", GetParam().bytes);
  try {
    AsStartUp(door(), [&] { ReadBbsdevDrp(door(), Node("BBSDEV.DRP").string()); });
    // Reached only if the reader returns, which would mean that the file was accepted.
    FAIL() << "accepted the file";
  } catch (const DoorExit& e) {
    // A refusal ends the door with exit code 0 and not with an error code.
    EXPECT_EQ(e.code, 0);
  }
  const std::string screen = ScreenText();
  // The bars on both sides make the match cover the whole text between them, so a message that was
  // cut short or had something added would not pass.
  EXPECT_NE(screen.find(std::string("|") + GetParam().reason + "|"), std::string::npos) << screen;
  EXPECT_NE(screen.find(std::string("|") + GetParam().advice + "|"), std::string::npos) << screen;
  EXPECT_EQ(fake().local.BellCount(), 1);
  // The kind is set even though the file was refused, so it has to be stored before the checks
  // that end the door.
  EXPECT_EQ(state().dropFileKind, BbsdevDrp);
}

INSTANTIATE_TEST_SUITE_P(Files, BbsdevRefusalTest, ::testing::ValuesIn(kRefusals), CaseName);

// Line 11 against the fake clock's 1992-12-20 10:20:00 UTC.
struct LogoffCase {
  const char* label;
  const char* logoff;
  // Whole minutes, from 0 to 1440.
  int16_t minutesLeft;
};

// The result is rounded down and held between 0 and 1440, one day. NextDay is 820 minutes to
// midnight plus 10, giving 830; 30 minutes 59 seconds count as 30. FurtherThanADay is 31 days or
// 44,640 minutes, more than an int16_t can hold, so the limit has to apply before the value is
// narrowed. A time in another form, even one with a numeric offset, counts as no limit.
constexpr LogoffCase kLogoffs[] = {
    {"NoLimit", "", 1440},
    {"InAnHour", "1992-12-20T11:20:00Z", 60},
    {"WholeMinutesOnly", "1992-12-20T10:50:59Z", 30},
    {"UnderAMinute", "1992-12-20T10:20:59Z", 0},
    {"Passed", "1992-12-20T09:00:00Z", 0},
    {"Now", "1992-12-20T10:20:00Z", 0},
    {"NextDay", "1992-12-21T00:10:00Z", 830},
    {"FurtherThanADay", "1993-01-20T10:20:00Z", 1440},
    {"LongPassed", "1970-01-01T00:00:00Z", 0},
    {"OtherFormIsNoLimit", "1992-12-20 11:20:00", 1440},
    {"LocalTimeIsNoLimit", "1992-12-20T11:20:00+01:00", 1440},
};

class BbsdevLogoffTest : public NodeDirTest, public ::testing::WithParamInterface<LogoffCase> {};

TEST_P(BbsdevLogoffTest, MinutesLeftCountToTheLogoffTime) {
  Put("BBSDEV.DRP", BbsdevBytes({{11, GetParam().logoff}}));
  ReadBbsdevDrp(door(), Node("BBSDEV.DRP").string());
  EXPECT_EQ(state().minutesLeftAtStart, GetParam().minutesLeft);
}

INSTANTIATE_TEST_SUITE_P(Times, BbsdevLogoffTest, ::testing::ValuesIn(kLogoffs), CaseName);

// Lines read one at a time from an otherwise plain file.
struct LineCase {
  const char* label;
  std::string bytes;
  // Names and expected texts of the state fields to compare; fields not listed are not checked.
  std::vector<std::pair<std::string, std::string>> fields;
};

// Connection types and the word SYSOP are matched in either case, but ANSI needs a capital Y. An
// access level may have blanks around it, and SYSOP stands for 255. An empty local display line
// means on, so a short file has it on as well. The byte order mark is a separate literal because
// "\xBF" followed directly by "1" would be read as one longer hex escape.
const LineCase kLines[] = {
    {"VersionOneWithoutMinor", BbsdevBytes({{1, "1"}}), {{"dropFileKind", "11"}}},
    {"VersionWithByteOrderMark",
     BbsdevBytes({{1,
                   "\xEF\xBB\xBF"
                   "1.0"}}),
     {{"dropFileKind", "11"}}},
    {"ConnectionTypeInCapitals",
     BbsdevBytes({{2, "LOCAL"}}),
     {{"baudRate", "LOCAL"}, {"comPort", "0"}}},
    {"SerialIsRemote",
     BbsdevBytes({{2, "serial"}, {3, "/dev/ttyS0"}}),
     {{"baudRate", "SERIAL"}, {"comPort", "1"}}},
    {"AccessLevelNumber", BbsdevBytes({{17, "  42 "}}), {{"securityLevel", "42"}}},
    {"AccessLevelSysopInCapitals", BbsdevBytes({{17, "SYSOP"}}), {{"securityLevel", "255"}}},
    {"AnsiLowerCaseIsNo", BbsdevBytes({{8, "y"}}), {{"ansiDetected", "0"}, {"colorEnabled", "0"}}},
    {"LocalDisplayMissingIsOn", BbsdevBytes({{19, ""}}), {{"localDisplay", "-1"}}},
    {"AliasIsTheCallerName", BbsdevBytes({{4, "Kat"}}), {{"callerName", "Kat"}, {"firstName", ""}}},
    {"ShortFileIsAcceptedWithEmptyLines",
     "1.0\nlocal\n\nShorty\n",
     {{"callerName", "Shorty"},
      {"minutesLeftAtStart", "1440"},
      {"screenLines", "0"},
      {"localDisplay", "-1"}}},
};

class BbsdevLineTest : public NodeDirTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(BbsdevLineTest, Reads) {
  Put("BBSDEV.DRP", GetParam().bytes);
  ReadBbsdevDrp(door(), Node("BBSDEV.DRP").string());
  // The name is printed with a failure, since one file can check several fields.
  for (const auto& [name, value] : GetParam().fields)
    EXPECT_EQ(FieldText(state(), name), value) << name;
}

INSTANTIATE_TEST_SUITE_P(Lines, BbsdevLineTest, ::testing::ValuesIn(kLines), CaseName);

using BbsdevTest = NodeDirTest;

TEST_F(BbsdevTest, CharacterSetsTheDriverKnows) {
  // Different spellings lead to two names, utf-8 and cp437. An unknown or empty name leaves the
  // character set empty and is not refused.
  const std::pair<const char*, const char*> kCharsets[] = {
      {"UTF-8", "utf-8"}, {"utf8", "utf-8"},  {"IBM437", "cp437"},
      {"CP437", "cp437"}, {"ISO-8859-1", ""}, {"", ""},
  };
  for (const auto& [name, charset] : kCharsets) {
    // A fresh door for each name, so that a set chosen by an earlier row cannot linger and hide a
    // row that should leave it empty.
    NewDoor();
    Put("BBSDEV.DRP", BbsdevBytes({{12, name}}));
    ReadBbsdevDrp(door(), Node("BBSDEV.DRP").string());
    EXPECT_EQ(door().lineDefaults.charset, charset) << name;
  }
}

TEST_F(BbsdevTest, MissingFileIsFileNotFound) {
  try {
    // Nothing was put in the directory, so the read has to fail at opening the file.
    ReadBbsdevDrp(door(), Node("BBSDEV.DRP").string());
    FAIL() << "read a missing file";
  } catch (const DoorError& e) {
    EXPECT_EQ(e.errNumber, 53);
  }
}

struct Utf8Case {
  const char* label;
  // Views are enough here, because the table holds only literals, which last for the whole run.
  std::string_view utf8;
  std::string_view cp437;
};

// A well-formed character without a CP437 equivalent becomes one '?', however many bytes it has,
// and so does a sequence that breaks off. The byte that broke it is kept: E2 followed by A gives
// "?A". Overlong forms and surrogates are rejected byte by byte, so C0 AF gives two marks and ED
// A0 80 gives three. A tab also turns into '?', while the face U+263A maps to 0x01.
constexpr Utf8Case kUtf8[] = {
    {"Ascii", "Plain text 123", "Plain text 123"},
    {"Accents", "Caf\xC3\xA9 Zo\xC3\xAB", "Caf\x82 Zo\x89"},
    {"BoxDrawing", "\xE2\x94\x82\xE2\x95\x90", "\xB3\xCD"},
    {"Faces", "\xE2\x98\xBA", "\x01"},
    {"NoGlyph", "\xE2\x98\x85 star", "? star"},
    {"Emoji", "\xF0\x9F\x98\x80!", "?!"},
    {"LoneContinuation", "a\x80z", "a?z"},
    {"TruncatedAtTheEnd", "ab\xE2\x94", "ab?"},
    {"BrokenBySomethingElse",
     "\xE2"
     "A",
     "?A"},
    {"Overlong", "\xC0\xAF", "??"},
    {"Surrogate", "\xED\xA0\x80", "???"},
    {"ControlCharacter", "a\tb", "a?b"},
    {"Latin1NotUtf8", "Z\xFCrich", "Z?rich"},
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, BecomesCp437) { EXPECT_EQ(Utf8TextToCp437(GetParam().utf8), GetParam().cp437); }

INSTANTIATE_TEST_SUITE_P(Texts, Utf8Test, ::testing::ValuesIn(kUtf8), CaseName);

struct TimeCase {
  const char* label;
  const char* text;
  // Seconds since 1970-01-01 UTC, or no value where the text must be rejected.
  std::optional<int64_t> seconds;
};

// FakeClockMidnight is 8,389 days of 86,400 seconds. LeapDay adds 45,296 seconds for 12:34:56 to
// the start of its day. Second 60 is accepted and equals midnight of the next day. 2100 divides by
// 100 but not by 400, so it has no 29 February. "+1" fills two places as a number might, yet only
// digits are allowed there.
const TimeCase kTimes[] = {
    {"Epoch", "1970-01-01T00:00:00Z", 0},
    {"FakeClockMidnight", "1992-12-20T00:00:00Z", 724'809'600},
    {"LeapDay", "2024-02-29T12:34:56Z", 1'709'210'096},
    {"LeapSecond", "2016-12-31T23:59:60Z", 1'483'228'800},
    {"Year2100IsNoLeapYear", "2100-02-29T00:00:00Z", std::nullopt},
    {"Month13", "2024-13-01T00:00:00Z", std::nullopt},
    {"Day31OfApril", "2024-04-31T00:00:00Z", std::nullopt},
    {"Hour24", "2024-01-01T24:00:00Z", std::nullopt},
    {"NoZone", "2024-01-01T00:00:00", std::nullopt},
    {"LowerCaseLetters", "2024-01-01t00:00:00z", std::nullopt},
    {"SignInsteadOfDigit", "2024-01-01T00:00:+1Z", std::nullopt},
    {"Empty", "", std::nullopt},
};

class UtcTimeTest : public ::testing::TestWithParam<TimeCase> {};

// Comparing optionals checks both at once: whether the text was accepted, and the value if it was.
TEST_P(UtcTimeTest, Parses) { EXPECT_EQ(ParseUtcTime(GetParam().text), GetParam().seconds); }

INSTANTIATE_TEST_SUITE_P(Texts, UtcTimeTest, ::testing::ValuesIn(kTimes), CaseName);

}  // namespace
}  // namespace lintel::testing
