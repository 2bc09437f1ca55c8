// Line rules of the text formats, one field at a time: ports, speeds,
// dates, numbers that do not fit their field, node digits, the GTUSER.BBS
// items and the PCBoard refusals.
#include <gtest/gtest.h>

#include <map>

#include "door/base/door_error.h"
#include "dropfile/select.h"
#include "tests/support/case_name.h"
#include "tests/support/dropfile_support.h"

namespace lintel::testing {
namespace {

using casename::CaseName;
using casename::PrintTo;

// count lines "1", "2", ... with some lines replaced, each ended by CR LF.
std::string Lines(int count, const std::map<int, std::string>& lines) {
  // Each unreplaced line holds its own number, so a field read from the wrong line shows which
  // line it came from: Lines(3, {{2, "x"}}) gives "1", "x", "3". A key in the map outside 1 to
  // count is ignored.
  std::string out;
  for (int n = 1; n <= count; ++n) {
    auto it = lines.find(n);
    out += (it != lines.end() ? it->second : std::to_string(n)) + "\r\n";
  }
  return out;
}

// Line n (from 1) of a text of CR LF lines; empty past its end.
std::string LineOf(const std::string& text, int n) {
  // at is moved to the start of line n, one CR LF at a time; once no further line end is found it
  // stays npos and the loop stops.
  size_t at = 0;
  for (int line = 1; line < n && at != std::string::npos; ++line) {
    at = text.find("\r\n", at);
    if (at != std::string::npos) at += 2;
  }
  // Text that ends in CR LF leaves at equal to its size when the line after the last is asked for,
  // and that counts as past the end too.
  if (at == std::string::npos || at >= text.size()) return {};
  // On a last line without CR LF the inner find gives npos; npos - at is then still a huge count,
  // and substr cuts it to what is left.
  return text.substr(at, text.find("\r\n", at) - at);
}

// One line of one format and the field it must produce. Some worked values: "14:05" gives
// logonMinute 14 * 60 + 5 = 845; the CALLINFO.BBS logon "9" gives 9 * 60 + 9 = 549, the one
// character serving as both hour and minute; 3723 seconds in SFDOORS.DAT are 1 hour and 2 minutes
// with 3 seconds dropped, so "1:2".
struct FieldCase {
  const char* label;
  const char* file;
  // A std::string rather than a char pointer, because one case holds a NUL byte. That case passes
  // its length of 13, without which the text would stop at "JO".
  std::string content;
  // The name FieldText looks up. Expected values are text as well, so numbers and strings share
  // one table.
  const char* field;
  const char* expected;
};

// clang-format off
const FieldCase kFieldCases[] = {
    {"DoorSysCom2KeepsSpeed", "DOOR.SYS", Lines(52, {{1, "COM2:"}, {2, "2400"}}), "baudRate", "2400"},
    {"DoorSysCom2Port", "DOOR.SYS", Lines(52, {{1, "COM2:"}}), "comPort", "2"},
    {"DoorSysCom0IsLocal", "DOOR.SYS", Lines(52, {{1, "COM0:"}, {2, "2400"}}), "baudRate", "LOCAL"},
    {"DoorSysCom1WithoutColonIsLocal", "DOOR.SYS", Lines(52, {{1, "COM1"}}), "baudRate", "LOCAL"},
    {"DoorSysLowerCaseYIsNo", "DOOR.SYS", Lines(52, {{6, "y"}}), "localDisplay", "0"},
    {"DoorSysLowerCaseGrIsNoColour", "DOOR.SYS", Lines(52, {{20, "gr"}}), "colorEnabled", "0"},
    {"DoorSysLogonMinute", "DOOR.SYS", Lines(52, {{44, "14:05"}}), "logonMinute", "845"},
    {"DoorSysNumberBetweenBlanks", "DOOR.SYS", Lines(52, {{16, "  25  "}}), "timesOn", "25"},
    {"DoorSysShortDate", "DOOR.SYS", Lines(52, {{17, "1/5"}}), "lastCallDate", "1/--/5"},
    {"DoorSysEmptyDate", "DOOR.SYS", Lines(52, {{17, ""}}), "lastCallDate", "--"},
    {"DoorSysLevelBeyond32Bits", "DOOR.SYS", Lines(52, {{15, "99999999999"}}), "securityLevel", "2147483647"},
    {"DoorSysCallsBeyond16Bits", "DOOR.SYS", Lines(52, {{16, "70000"}}), "timesOn", "32767"},
    {"DoorSysCallsBelow16Bits", "DOOR.SYS", Lines(52, {{16, "-70000"}}), "timesOn", "-32768"},
    {"DoorSysHalfRoundsToEven", "DOOR.SYS", Lines(52, {{16, "2.5"}}), "timesOn", "2"},
    {"CallinfoCode3", "CALLINFO.BBS", Lines(36, {{2, "3"}, {29, "COM1"}}), "baudRate", "9600"},
    {"CallinfoCode5IsLocal", "CALLINFO.BBS", Lines(36, {{2, "5"}, {29, "COM1"}}), "baudRate", "LOCAL"},
    {"CallinfoOtherSpeedKept", "CALLINFO.BBS", Lines(36, {{2, "14400"}, {29, "COM1"}}), "baudRate", "14400"},
    {"CallinfoCom2Colon", "CALLINFO.BBS", Lines(36, {{29, "COM2:"}}), "comPort", "2"},
    {"CallinfoCom0IsLocal", "CALLINFO.BBS", Lines(36, {{2, "0"}, {29, "COM0"}}), "baudRate", "LOCAL"},
    {"CallinfoLogonOfTwoCharacters", "CALLINFO.BBS", Lines(36, {{11, "9"}, {29, "COM1"}}), "logonMinute", "549"},
    {"CallinfoNodeZeroIsOne", "CALLINFO.BBS", Lines(36, {{35, "0"}}), "nodeNumber", "1"},
    {"CallinfoLastCall", "CALLINFO.BBS", Lines(36, {{18, "01/15/93 10:30"}}), "lastCallDate", "01-15-93"},
    {"Dorinfo3IsNode3", "DORINFO3.DEF", Lines(13, {}), "nodeNumber", "3"},
    {"DorinfoAIsNode1", "DORINFOA.DEF", Lines(13, {}), "nodeNumber", "1"},
    {"DorinfoCom1ColonIsPort1", "DORINFO1.DEF", Lines(13, {{4, "COM1:"}, {5, "2400 BAUD"}}), "comPort", "1"},
    {"DorinfoCom1ColonKeepsSpeed", "DORINFO1.DEF", Lines(13, {{4, "COM1:"}, {5, "2400 BAUD"}}), "baudRate", "2400"},
    {"DorinfoSpeedWithoutBlank", "DORINFO1.DEF", Lines(13, {{5, "14400"}}), "baudRate", ""},
    {"DorinfoEmptyGraphicsIsColour", "DORINFO1.DEF", Lines(13, {{10, ""}}), "colorEnabled", "-1"},
    {"SfdoorsLogonText", "SFDOORS.DAT", Lines(32, {{15, "3723"}}), "logonTimeText", "1:2"},
    {"SfdoorsFractionIsNotZero", "SFDOORS.DAT", Lines(32, {{5, "0.3"}}), "baudRate", "0.3"},
    {"ChainKbIsLocal", "CHAIN.TXT", Lines(29, {{20, "KB"}}), "baudRate", "LOCAL"},
    {"Chain3599SecondsIs59Minutes", "CHAIN.TXT", Lines(29, {{16, "3599"}}), "minutesLeftAtStart", "59"},
    {"Chain3600SecondsIs60Minutes", "CHAIN.TXT", Lines(29, {{16, "3600"}}), "minutesLeftAtStart", "60"},
    {"ChainHugeSecondsClamp", "CHAIN.TXT", Lines(29, {{16, "9999999999"}}), "minutesLeftAtStart", "32767"},
    {"ChainZeroLeavesColourOff", "CHAIN.TXT", Lines(29, {{14, "0"}}), "colorEnabled", "0"},
    {"ChainEmptyFile", "CHAIN.TXT", "", "callerName", ""},
    {"ChainNulBytesDropped", "CHAIN.TXT", std::string("1\r\n2\r\nJO\0HN\r\n", 13), "callerName", "JOHN"},
};
// clang-format on

class FieldRuleTest : public NodeDirTest, public ::testing::WithParamInterface<FieldCase> {};

// Reads without start-up around it, so state holds what the reader itself derived, and a refusal
// or a raised error fails the case by escaping.
TEST_P(FieldRuleTest, ReadsTheField) {
  const FieldCase& c = GetParam();
  Put(c.file, c.content);
  ReadDropFile(door(), DosPath(c.file));
  EXPECT_EQ(FieldText(state(), c.field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, FieldRuleTest, ::testing::ValuesIn(kFieldCases), CaseName);

using RulesTest = NodeDirTest;

// Turns a raised DoorError into its number, with 0 for a call that returns. Other exceptions,
// DoorExit among them, are not caught here and fail the calling test.
int16_t ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const DoorError& e) {
    return e.errNumber;
  }
  return 0;
}

// 51 is one line short of what the reader asks for, so this pins the boundary from below while the
// field cases above, with 52 lines, pin it from the other side.
TEST_F(RulesTest, DoorSysOfFewerThan52LinesIsInputPastEnd) {
  Put("DOOR.SYS", Lines(51, {}));
  EXPECT_EQ(ErrorOf([&] { ReadDropFile(door(), DosPath("DOOR.SYS")); }), 62);
}

// The same 52 lines are written back from a file of exactly that length and from one with eight
// more, so anything taken from the extra lines would show as a difference.
TEST_F(RulesTest, DoorSysOf60LinesIsWrittenBackAs52) {
  const auto writtenBack = [&](int lines) {
    Put("DOOR.SYS", Lines(lines, {{1, "COM1:"}}));
    // WriteDropFile is given no path, so the state must hold it before the write.
    state().dropFilePath = DosPath("DOOR.SYS");
    ReadDropFile(door(), state().dropFilePath);
    WriteDropFile(door());
    return ReadBytes(Node("DOOR.SYS"));
  };
  const std::string from52 = writtenBack(52);
  const std::string from60 = writtenBack(60);
  // Each line ends in CR LF, so counting LF counts the lines.
  EXPECT_EQ(std::count(from60.begin(), from60.end(), '\n'), 52);
  EXPECT_EQ(from60, from52) << "lines 53 to 60 are neither read nor written back";
}

TEST_F(RulesTest, MissingDropFileIsFileNotFound) {
  // PCBOARD.SYS is not in this list because its absence is not a DoorError: it is refused with a
  // message, as select_test.cc checks.
  for (const char* name : {"DOOR.SYS", "CALLINFO.BBS", "CHAIN.TXT", "SFDOORS.DAT", "GTUSER.BBS"}) {
    EXPECT_EQ(ErrorOf([&] { ReadDropFile(door(), DosPath(name)); }), 53) << name;
  }
}

TEST_F(RulesTest, CallinfoSpeedWithoutACodeIsWrittenAsItsText) {
  Put("CALLINFO.BBS", Lines(36, {{2, "14400"}, {29, "COM1"}}));
  state().dropFilePath = DosPath("CALLINFO.BBS");
  ReadDropFile(door(), state().dropFilePath);
  WriteDropFile(door());
  EXPECT_EQ(ReadBytes(Node("CALLINFO.BBS")).substr(0, 10), "1\r\n14400\r\n");
}

// A number that does not fit its field is clamped for the door, and a line
// the door never changes goes back as the BBS wrote it.
TEST_F(RulesTest, TooLargeNumbersAreClampedAndGoBackAsRead) {
  // 32768 is one above the largest 16-bit value, 70000 and -40000 are well outside the range, so
  // both ends of the clamp are covered.
  Put("DOOR.SYS", Lines(52, {{1, "COM1:"}, {16, "70000"}, {51, "32768"}, {52, "-40000"}}));
  state().dropFilePath = DosPath("DOOR.SYS");
  ReadDropFile(door(), state().dropFilePath);
  EXPECT_EQ(state().timesOn, 32767);
  EXPECT_EQ(state().doorsOpened, 32767);
  EXPECT_EQ(state().messagesLeft, -32768);
  WriteDropFile(door());
  const std::string written = ReadBytes(Node("DOOR.SYS"));
  EXPECT_EQ(LineOf(written, 16), "70000") << written;
  EXPECT_EQ(LineOf(written, 17), "17--17") << "the line after it keeps its place";
  EXPECT_EQ(LineOf(written, 51), "32768") << written;
  EXPECT_EQ(LineOf(written, 52), "-40000") << written;
}

// GTUSER.BBS: the line's items, with the clock at 10:20.
struct GtuserCase {
  // One blank-separated line and one field from it. In a speed pair such as 19200,2400 the first
  // number is the locked port speed and the second the connect speed; a number alone is the
  // connect speed. The time left takes the smaller limit less the minutes since logon: with 60,
  // 45, logon 10:00 and the clock at 10:20, 45 - 20 = 25.
  const char* label;
  // The first item is a one-character security code whose case counts. Characters outside letters
  // and digits, "#" and the byte 0x81 here, both give 63. The blank after \x81 also ends the
  // escape, which would otherwise take in a following hex digit.
  const char* line;
  const char* field;
  const char* expected;
};

// clang-format off
const GtuserCase kGtuserCases[] = {
    {"Digit5", "5 A B X 2400 ANSI 01/15/93 60 45 10:00", "securityLevel", "57"},
    {"CapitalB", "B A B X 2400 ANSI 01/15/93 60 45 10:00", "securityLevel", "51"},
    {"SmallC", "c A B X 2400 ANSI 01/15/93 60 45 10:00", "securityLevel", "24"},
    {"Hash", "# A B X 2400 ANSI 01/15/93 60 45 10:00", "securityLevel", "63"},
    {"HighByte", "\x81 A B X 2400 ANSI 01/15/93 60 45 10:00", "securityLevel", "63"},
    {"LastNameSemicolon", "5 ANN ; X 2400 ANSI 01/15/93 60 45 10:00", "callerName", "ANN  "},
    {"SpeedPairPort", "5 A B X 19200,2400 ANSI 01/15/93 60 45 10:00", "lockedBaudRate", "19200"},
    {"SpeedPairConnect", "5 A B X 19200,2400 ANSI 01/15/93 60 45 10:00", "baudRate", "2400"},
    {"SpeedAlone", "5 A B X 2400 ANSI 01/15/93 60 45 10:00", "baudRate", "2400"},
    {"SpeedLocal", "5 A B X 2400,LOCAL ANSI 01/15/93 60 45 10:00", "baudRate", "LOCAL"},
    {"NoAnsi", "5 A B X 2400 TTY 01/15/93 60 45 10:00", "colorEnabled", "0"},
    {"SmallerLimitLessElapsed", "5 A B X 2400 ANSI 01/15/93 60 45 10:00", "minutesLeftAtStart", "25"},
};
// clang-format on

class GtuserTest : public NodeDirTest, public ::testing::WithParamInterface<GtuserCase> {};

// The elapsed time depends on the fixture's clock, so a different starting time there would change
// the minutesLeftAtStart case.
TEST_P(GtuserTest, ReadsTheItem) {
  Put("GTUSER.BBS", std::string(GetParam().line) + "\r\n");
  ReadDropFile(door(), DosPath("GTUSER.BBS"));
  EXPECT_EQ(FieldText(state(), GetParam().field), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Items, GtuserTest, ::testing::ValuesIn(kGtuserCases), CaseName);

TEST_F(RulesTest, GtuserLogonBeforeMidnightCountsAcrossIt) {
  // Must come before the read, which works out the elapsed minutes. From 23:50 to 00:05 the plain
  // difference is 5 - 1430 = -1425; adding the 1440 minutes of a day gives 15.
  fake().clock.SetTime(0, 5, 0);
  Put("GTUSER.BBS", "5 A B X 2400 ANSI 01/15/93 60 45 23:50\r\n");
  ReadDropFile(door(), DosPath("GTUSER.BBS"));
  EXPECT_EQ(state().minutesLeftAtStart, 45 - 15);
}

// No configuration file is opened here, unlike in the start-up helper of formats_test.cc, so port
// and node have to come from the defaults.
TEST_F(RulesTest, GtuserWithoutConfigurationLinesIsPort1Node1) {
  Put("GTUSER.BBS", "5 A B X 2400 ANSI 01/15/93 60 45 10:00\r\n");
  ReadDropFile(door(), DosPath("GTUSER.BBS"));
  EXPECT_EQ(state().comPort, 1);
  EXPECT_EQ(state().nodeNumber, 1);
}

TEST_F(RulesTest, GtuserLineWithoutItsItemsIsIllegalFunctionCall) {
  // An empty line, a line of blanks, a line that stops before the logon time, and one that stops
  // after the date item.
  for (const char* line : {"", "   ", "5 A B X 2400 ANSI 01/15/93 60", "5 A B X 2400 ANSI 0 "}) {
    // A fresh door for each line, so that nothing left by one failed read can affect the next.
    NewDoor();
    Put("GTUSER.BBS", std::string(line) + "\r\n");
    EXPECT_EQ(ErrorOf([&] { ReadDropFile(door(), DosPath("GTUSER.BBS")); }), 5) << line;
  }
  // A file with no line at all fails earlier, at reading the line, and so gives 62 where an empty
  // line gives 5.
  Put("GTUSER.BBS", "");
  EXPECT_EQ(ErrorOf([&] { ReadDropFile(door(), DosPath("GTUSER.BBS")); }), 62);
}

// A PCBOARD.SYS of blanks with a connect speed, user record 1.
std::string PcboardSys(std::string_view connect, int16_t record) {
  // 128 bytes is the smallest size the reader accepts; select_test.cc has 127 refused.
  std::string r(128, ' ');
  // The speed field is the five bytes from offset 18 to 22, with the record number right after it.
  // A longer connect would spill into that number; a shorter one leaves blanks behind it.
  r.replace(18, connect.size(), connect);
  // Low byte first: 2 is stored as 02 00, and -3, which is FFFD in 16 bits, as FD FF.
  r[23] = static_cast<char>(record & 0xFF);
  r[24] = static_cast<char>(record >> 8);
  return r;
}

// The bell count tells this ending from that of a file too short to read, which also ends in
// DoorExit but rings once.
TEST_F(RulesTest, PcboardBlankConnectSpeedEndsSilently) {
  Put("PCBOARD.SYS", PcboardSys("     ", 1));
  EXPECT_THROW(ReadDropFileAsStartUp(door(), DosPath("PCBOARD.SYS")), DoorExit);
  EXPECT_EQ(fake().local.BellCount(), 0);
}

TEST_F(RulesTest, PcboardUserRecordOutsideTheUserFileIsBadRecordNumber) {
  Put("PCBOARD.DAT", Lines(119, {{29, "P:\\USERS"}}));
  // 400 bytes are enough for record 1, as PcboardDataFileFromTheSetting shows, but not for record
  // 2, so the loop tries zero, a negative number and the first record past the end.
  Put("USERS", std::string(400, 'x'));
  for (int16_t record : {int16_t{0}, int16_t{-3}, int16_t{2}}) {
    NewDoor();
    Put("PCBOARD.SYS", PcboardSys("2400", record));
    EXPECT_EQ(ErrorOf([&] { ReadDropFile(door(), DosPath("PCBOARD.SYS")); }), 63) << record;
  }
}

TEST_F(RulesTest, PcboardDataFileOfFewerThan119LinesIsInputPastEnd) {
  Put("PCBOARD.SYS", PcboardSys("2400", 1));
  Put("PCBOARD.DAT", Lines(118, {{29, "P:\\USERS"}}));
  EXPECT_EQ(ErrorOf([&] { ReadDropFile(door(), DosPath("PCBOARD.SYS")); }), 62);
}

TEST_F(RulesTest, PcboardDataFileFromTheSetting) {
  Put("PCBOARD.SYS", PcboardSys("2400", 1));
  // No PCBOARD.DAT exists in this test, so the read can succeed just when PCBDAT is followed.
  Put("MAIN.DAT", Lines(119, {{29, "P:\\USERS"}}));
  Put("USERS", std::string(400, 'x'));
  fake().dos.env["PCBDAT"] = "P:\\MAIN.DAT";
  ReadDropFile(door(), DosPath("PCBOARD.SYS"));
  EXPECT_EQ(state().usersSysPath, "P:\\USERS");
}

}  // namespace
}  // namespace lintel::testing
