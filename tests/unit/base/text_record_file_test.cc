// Text record files on real files in a temporary directory: every read
// operation against the line, quote, Ctrl-Z and NUL rules, LF, CR LF,
// lone CR and mixed line ends,
// the written forms, append over an end mark, replacement and the error
// numbers a sysop's files can provoke.
#include "door/base/text_record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "platform/os/signals.h"
#include "tests/support/case_name.h"
#include "tests/support/unprivileged.h"

namespace lintel {
namespace {

using casename::CaseName;
using casename::PrintTo;

namespace fs = std::filesystem;

// Drives TextRecordFile on real files. A test puts raw bytes in a file and reads them through the
// class, or writes through the class and compares the raw bytes, so that an error in reading
// cannot hide one in writing. RunOps turns a string of letters into read calls, and ErrorOf turns
// a thrown DoorError into its number, so failures can be compared like plain values. TempDir owns
// the directory; as a fixture member it outlives the file objects local to a test body.
class TempDir {
 public:
  TempDir() {
    // A writable array, because mkdtemp puts the chosen name over the X characters in place and
    // returns a pointer into it. The name is copied to path_ before the array goes away.
    char tmpl[] = "/tmp/lintel-trf-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  // remove_all deletes a symbolic link itself and does not follow it, so the link to /dev/zero
  // made by one test is harmless here.
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Writes by the string's length, so NUL bytes inside it reach the file. The stream closes on
  // return, before the test opens the file.
  out << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // With nothing to copy this sets the fail bit of s, but str() still gives an empty string, so an
  // empty file compares equal to "".
  s << in.rdbuf();
  return s.str();
}

int16_t ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const DoorError& e) {
    return e.errNumber;
  }
  // 0 means that no error was thrown. An exception of a type not derived from DoorError goes on to
  // the test.
  return 0;
}

// Runs read operations, one letter each: L ReadLine, F ReadField,
// N ReadNumber, E AtEnd. Errors show as "!<number>".
std::vector<std::string> RunOps(TextRecordFile& file, const std::string& ops) {
  std::vector<std::string> out;
  for (char op : ops) {
    // The try stands inside the loop so that an error takes one place in the result and the next
    // operation still runs: "ELFN" on an empty file gives "<end>" and then "!62" three times.
    try {
      switch (op) {
        case 'L': out.push_back(file.ReadLine()); break;
        case 'F': out.push_back(file.ReadField()); break;
        // Digits drops the leading blank of a positive number, so the tables say "12" and not "
        // 12".
        case 'N': out.push_back(Digits(file.ReadNumber())); break;
        case 'E': out.push_back(file.AtEnd() ? "<end>" : "<more>"); break;
      }
    } catch (const DoorError& e) {
      out.push_back("!" + std::to_string(e.errNumber));
    }
  }
  return out;
}

struct ReadCase {
  const char* name;
  // A std::string with a given length can hold NUL bytes. A hex escape takes in any hex digits
  // that follow it, so the tables split a literal after \x1a where a letter such as b comes next,
  // and write the D of DOOR.SYS as \x44 after \xBF.
  std::string bytes;
  const char* ops;
  // One entry for each letter of ops, in the same order. With "FLL" on "a,b,c" and a second line
  // "d", the field read takes "a" and its comma, the first line read takes the rest, "b,c", and
  // the second takes "d".
  std::vector<std::string> expected;
};

// clang-format off
const ReadCase kReads[] = {
    {"FieldsTrimBlanks", "  Red, Green  \r\n", "FF", {"Red", "Green"}},
    {"LineKeepsBlanks", "  Red, Green  \r\n", "LE", {"  Red, Green  ", "<end>"}},
    {"QuotedThenNumber", "\"Red, Green\",12\r\n", "FN", {"Red, Green", "12"}},
    {"AfterQuoteStartsNextItem", "\"A\" B,C\r\n", "FFF", {"A", "B", "C"}},
    {"EmptyLineField", "\r\nx\r\n", "FF", {"", "x"}},
    {"EmptyLineNumber", "\r\nx\r\n", "NL", {"0", "x"}},
    {"ThreeLinesThenEnd", "a\r\nb\r\nc\r\n", "LLLEL", {"a", "b", "c", "<end>", "!62"}},
    {"LastLineWithoutCrLf", "a\r\nb", "LLEL", {"a", "b", "<end>", "!62"}},
    {"CtrlZEndsFile", "a\r\n\x1a" "b\r\n", "LEL", {"a", "<end>", "!62"}},
    {"CtrlZInsideLine", "ab\x1a" "cd\r\n", "LE", {"ab", "<end>"}},
    {"NulDropped", std::string("a\0b,c\0\r\n", 8), "FF", {"ab", "c"}},
    // CR LF, LF and a lone CR each end a line, mixed in one file as a BBS
    // writes them (WWIV ends one line of its LF file with CR LF).
    {"MixedEndsLines", "a\nb\r\nc\rd\n", "LLLLE", {"a", "b", "c", "d", "<end>"}},
    {"MixedEndsFields", "a\nb\r\nc\rd", "FFFFE", {"a", "b", "c", "d", "<end>"}},
    {"MixedEndsNumbers", "1\n2 3\r\n4\r5", "NNNNNE", {"1", "2", "3", "4", "5", "<end>"}},
    {"LoneCrFileLines", "a\rb\r", "LLEL", {"a", "b", "<end>", "!62"}},
    {"LfThenCrIsTwoEnds", "a\n\rb\r\n", "LLLE", {"a", "", "b", "<end>"}},
    {"CrLfCrLfIsAnEmptyLine", "a\r\n\r\nb", "LLLE", {"a", "", "b", "<end>"}},
    {"QuoteThenLfConsumed", "\"a\"\nb\r\n", "FL", {"a", "b"}},
    {"QuotedKeepsLfAndCr", "\"a\nb\rc\",d\n", "FF", {"a\nb\rc", "d"}},
    {"TwoCommasGiveEmptyItem", "a,,b\r\n", "FFF", {"a", "", "b"}},
    {"LeadingTabRemovedTrailingTabKept", "\t x\t ,y\r\n", "FF", {"x\t", "y"}},
    {"QuotedSpansLines", "\"a\r\nb\",c\r\n", "FF", {"a\r\nb", "c"}},
    {"QuoteThenCrLfConsumed", "\"a\"\r\nb\r\n", "FL", {"a", "b"}},
    {"UnclosedQuoteRunsToEnd", "\"abc", "FE", {"abc", "<end>"}},
    {"NumbersSplitAtBlank", "12 34\r\n5\r\n", "NNNE", {"12", "34", "5", "<end>"}},
    {"NumberCommaAndBlanks", " 1 , 2,3\r\n", "NNN", {"1", "2", "3"}},
    {"NumberIgnoresQuotes", "\"7\",8\r\n", "NN", {"0", "8"}},
    {"NumberTextIsZero", "abc,4\r\n", "NN", {"0", "4"}},
    {"FieldThenRestOfLine", "a,b,c\r\nd\r\n", "FLL", {"a", "b,c", "d"}},
    {"BlanksOnlyAtEndIs62", "a\r\n   ", "LF", {"a", "!62"}},
    {"EmptyFile", "", "ELFN", {"<end>", "!62", "!62", "!62"}},
    {"FieldAfterEndIs62", "a", "FF", {"a", "!62"}},
    // LF-only files, as Linux BBS packages write them.
    {"LfFileLines", "one\ntwo\nthree", "LLLE", {"one", "two", "three", "<end>"}},
    {"LfFileFields", "Red, Green\n\"x,y\"\nz\n", "FFFF", {"Red", "Green", "x,y", "z"}},
    {"LfFileNumbers", "12 34\n5\n", "NNNE", {"12", "34", "5", "<end>"}},
    {"LfFileEmptyLine", "a\n\nb\n", "LLLE", {"a", "", "b", "<end>"}},
    {"LfFileCtrlZ", "a\nb\n\x1a\r\n", "LLE", {"a", "b", "<end>"}},
    // A CR behind the Ctrl-Z is not text.
    {"CrAfterCtrlZIgnored", "a\nb\x1a\r", "LLE", {"a", "b", "<end>"}},
    // A byte-order mark at the start is no text; anywhere else it is.
    {"ByteOrderMarkIgnored", "\xEF\xBB\xBF\x44OOR.SYS\r\nx\r\n", "LL", {"DOOR.SYS", "x"}},
    {"ByteOrderMarkOfAnLfFile", "\xEF\xBB\xBF\x31\x32\n", "NE", {"12", "<end>"}},
    {"ByteOrderMarkLaterKept", "a\r\n\xEF\xBB\xBF\r\n", "LL", {"a", "\xEF\xBB\xBF"}},
};
// clang-format on

class ReadRules : public testing::TestWithParam<ReadCase> {
 protected:
  TempDir dir;
};

TEST_P(ReadRules, GiveTheExpectedItems) {
  const std::string path = dir.File("T.TXT");
  WriteBytes(path, GetParam().bytes);
  TextRecordFile file = TextRecordFile::OpenForInput(path, Sharing::Shared);
  // ReadField and ReadLine share one read position but treat blanks differently: from "  Red,
  // Green  " two field reads give "Red" and "Green", while one line read keeps the blanks at both
  // ends.
  EXPECT_EQ(RunOps(file, GetParam().ops), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(TextRecordFile, ReadRules, testing::ValuesIn(kReads), CaseName);

// Reading past the end tells the sysop how many lines the file has, by the
// same line ends the reads use.
TEST(TextRecordFileLines, PastTheEndCountsEveryKindOfLineEnd) {
  const struct {
    std::string bytes;
    // A last line without a line end counts, but nothing is counted after a final line end: "a"
    // and "\r\n" are one line each. In "a\n\rb" the LF and the CR are two ends, which makes three
    // lines with the empty one between them.
    std::string count;
  } cases[] = {
      {"a\r\nb\r\n", "has 2 lines"}, {"a\nb\r\nc\rd", "has 4 lines"}, {"a\n\rb", "has 3 lines"},
      {"a", "has 1 line"},           {"\r\n", "has 1 line"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.File("T.TXT");
    WriteBytes(path, c.bytes);
    TextRecordFile file = TextRecordFile::OpenForInput(path, Sharing::Shared);
    try {
      while (true) file.ReadLine();
    } catch (const DoorError& e) {
      // Looks for the count inside the detail text, so the words around it are free to change. The
      // loop above has no other way out than an exception.
      EXPECT_NE(e.detail.find(c.count), std::string::npos) << e.detail;
    }
  }
}

class TextFile : public testing::Test {
 protected:
  // Must stay above path, whose initializer calls dir.File: members are initialized in the order
  // they are declared.
  TempDir dir;
  std::string path = dir.File("OUT.TXT");
};

TEST_F(TextFile, WriteRecordForms) {
  TextRecordFile out = TextRecordFile::OpenForOutput(path, Sharing::Exclusive);
  out.WriteRecord({std::string("NEW USER"), 3.0f});
  out.WriteRecord({0.5f});
  out.WriteRecord({1e7f, 1.0f / 3.0f, -2.0f, int16_t{-5}, int32_t{70000}});
  out.Close();
  // WriteRecord puts strings in quotes, separates items with commas and writes numbers without the
  // leading blank, so 3.0f becomes 3 and the record can be read back item by item.
  EXPECT_EQ(ReadBytes(path), "\"NEW USER\",3\r\n.5\r\n1E+07,.3333333,-2,-5,70000\r\n");
}

TEST_F(TextFile, PrintForms) {
  TextRecordFile out = TextRecordFile::OpenForOutput(path, Sharing::Exclusive);
  out.PrintLine({int16_t{5}});
  out.PrintLine({std::string("#"), int16_t{53}, std::string("in")});
  out.PrintItems({std::string("a"), -1.5f});
  out.PrintLine({std::string("b")});
  out.PrintLine({});
  out.Close();
  // Printed numbers keep their sign character and get a blank behind them: 5 becomes " 5 ".
  // PrintItems leaves the line open, so "b" lands behind "-1.5 ", and an empty PrintLine writes
  // just CR LF.
  EXPECT_EQ(ReadBytes(path), " 5 \r\n# 53 in\r\na-1.5 b\r\n\r\n");
}

TEST_F(TextFile, WrittenRecordsReadBack) {
  TextRecordFile out = TextRecordFile::OpenForOutput(path, Sharing::Exclusive);
  out.WriteRecord({std::string("A, B"), 12.5f, int32_t{-3}});
  out.Close();
  TextRecordFile in = TextRecordFile::OpenForInput(path, Sharing::Exclusive);
  // The quotes written around the string keep its comma from ending the field.
  EXPECT_EQ(in.ReadField(), "A, B");
  EXPECT_EQ(in.ReadNumber(), 12.5f);
  EXPECT_EQ(in.ReadNumber(), -3.0f);
  EXPECT_TRUE(in.AtEnd());
}

TEST_F(TextFile, OutputEmptiesAnExistingFile) {
  WriteBytes(path, "old text\r\n");
  TextRecordFile out = TextRecordFile::OpenForOutput(path, Sharing::Exclusive);
  out.Close();
  EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(TextFile, LongLinesAreNotWrapped) {
  const std::string longText(200'000, 'x');
  TextRecordFile out = TextRecordFile::OpenForOutput(path, Sharing::Exclusive);
  out.PrintLine({longText});
  out.Close();
  TextRecordFile in = TextRecordFile::OpenForInput(path, Sharing::Exclusive);
  EXPECT_EQ(in.ReadLine(), longText);
  // 200,000 characters plus CR LF.
  EXPECT_EQ(in.Length(), 200'002);
}

// The inner block ends the object's life before the file is read, so the destructor has to write
// what is pending. A file opened for replacement does the opposite and drops its text.
TEST_F(TextFile, OutputFlushedWhenDestroyedWithoutClose) {
  {
    TextRecordFile out = TextRecordFile::OpenForOutput(path, Sharing::Exclusive);
    out.PrintLine({std::string("kept")});
  }
  EXPECT_EQ(ReadBytes(path), "kept\r\n");
}

TEST_F(TextFile, AppendCases) {
  struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"OverCtrlZ", "text\r\n\x1a", "text\r\nnew\r\n"},
      {"OverFirstCtrlZDroppingWhatFollows", "text\r\n\x1a\x1a junk", "text\r\nnew\r\n"},
      {"AtEndWithoutCtrlZ", "text\r\n", "text\r\nnew\r\n"},
      {"CtrlZBeforeLast128BytesKept", "\x1a" + std::string(200, 'y'),
       "\x1a" + std::string(200, 'y') + "new\r\n"},
  };
  for (const auto& c : cases) {
    WriteBytes(path, c.before);
    TextRecordFile out = TextRecordFile::OpenForAppend(path, Sharing::Shared);
    out.PrintLine({std::string("new")});
    out.Close();
    EXPECT_EQ(ReadBytes(path), c.after) << c.name;
  }
}

TEST_F(TextFile, AppendCreatesMissingFile) {
  TextRecordFile out = TextRecordFile::OpenForAppend(path, Sharing::Shared);
  out.PrintLine({std::string("first")});
  out.Close();
  EXPECT_EQ(ReadBytes(path), "first\r\n");
}

TEST_F(TextFile, LengthOfInput) {
  WriteBytes(path,
             "abc\r\n\x1a"
             "tail");
  TextRecordFile in = TextRecordFile::OpenForInput(path, Sharing::Exclusive);
  // Length counts the bytes behind the end mark, which the reads never reach: 5 for "abc\r\n", 1
  // for the Ctrl-Z and 4 for "tail".
  EXPECT_EQ(in.Length(), 10);
}

TEST_F(TextFile, ReplaceWritesOnlyOnClose) {
  WriteBytes(path, "old\r\n");
  TextRecordFile out = TextRecordFile::OpenForReplace(path, Sharing::Exclusive);
  out.PrintLine({std::string("new")});
  // The old text must still be there after PrintLine, so that a door that ends halfway leaves the
  // former file whole.
  EXPECT_EQ(ReadBytes(path), "old\r\n");
  out.Close();
  EXPECT_EQ(ReadBytes(path), "new\r\n");
}

TEST_F(TextFile, ReplaceAbandonedLeavesOldFileAndNoTemporary) {
  WriteBytes(path, "old\r\n");
  {
    TextRecordFile out = TextRecordFile::OpenForReplace(path, Sharing::Exclusive);
    out.PrintLine({std::string("new")});
  }
  EXPECT_EQ(ReadBytes(path), "old\r\n");
  // One directory entry, OUT.TXT itself, shows that no temporary file was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(TextFile, ModeMisuseNumbers) {
  WriteBytes(path, "a\r\n");
  TextRecordFile in = TextRecordFile::OpenForInput(path, Sharing::Exclusive);
  // Writing to a file open for input gives 54; once it is closed, reads and writes alike give 52.
  EXPECT_EQ(ErrorOf([&] { in.PrintLine({std::string("x")}); }), 54);
  EXPECT_EQ(ErrorOf([&] { in.WriteRecord({1.0f}); }), 54);
  in.Close();
  EXPECT_EQ(ErrorOf([&] { in.ReadLine(); }), 52);
  EXPECT_EQ(ErrorOf([&] { in.AtEnd(); }), 52);
  // Even with no items to print, a closed file is an error.
  EXPECT_EQ(ErrorOf([&] { in.PrintItems({}); }), 52);

  TextRecordFile out = TextRecordFile::OpenForOutput(path, Sharing::Exclusive);
  EXPECT_EQ(ErrorOf([&] { out.ReadLine(); }), 62);
  EXPECT_EQ(ErrorOf([&] { out.ReadField(); }), 62);
  EXPECT_EQ(ErrorOf([&] { out.ReadNumber(); }), 62);
  // On an output file the three reads give 62, but AtEnd gives 54.
  EXPECT_EQ(ErrorOf([&] { out.AtEnd(); }), 54);

  // An object that was never opened answers with the same number as a closed one.
  TextRecordFile never;
  EXPECT_FALSE(never.IsOpen());
  EXPECT_EQ(ErrorOf([&] { never.ReadField(); }), 52);
  EXPECT_EQ(ErrorOf([&] { never.Length(); }), 52);
}

TEST_F(TextFile, OpenFailureNumbers) {
  fs::create_directory(dir.File("SUB"));
  // A plain open of a FIFO for reading blocks until a writer comes, so an open that did not allow
  // for this would hang the test.
  ASSERT_EQ(mkfifo(dir.File("FIFO").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir.File("ZERO"));
  // The link's target does not exist. An open that creates files and follows links would make it,
  // which the check at the end of the test looks for.
  fs::create_symlink(dir.File("ELSEWHERE"), dir.File("LINK.ERR"));
  struct {
    const char* name;
    std::function<void()> open;
    // 53 is a missing file in a directory that exists, 76 a missing directory or a drive that is
    // not set, and 75 a path that exists but cannot be used this way.
    int16_t number;
  } cases[] = {
      {"InputMissing", [&] { TextRecordFile::OpenForInput(dir.File("NONE.TXT"), Sharing::Shared); },
       53},
      {"InputDirMissing",
       [&] { TextRecordFile::OpenForInput(dir.File("NODIR/A.TXT"), Sharing::Shared); }, 76},
      {"OutputDirMissing",
       [&] { TextRecordFile::OpenForOutput(dir.File("NODIR/A.TXT"), Sharing::Shared); }, 76},
      {"AppendDirMissing",
       [&] { TextRecordFile::OpenForAppend(dir.File("NODIR/A.TXT"), Sharing::Shared); }, 76},
      {"ReplaceDirMissing",
       [&] { TextRecordFile::OpenForReplace(dir.File("NODIR/A.TXT"), Sharing::Shared); }, 76},
      {"InputDirectory", [&] { TextRecordFile::OpenForInput(dir.File("SUB"), Sharing::Shared); },
       75},
      {"OutputDirectory", [&] { TextRecordFile::OpenForOutput(dir.File("SUB"), Sharing::Shared); },
       75},
      {"InputFifoNobodyWrites",
       [&] { TextRecordFile::OpenForInput(dir.File("FIFO"), Sharing::Shared); }, 75},
      {"InputEndlessDevice",
       [&] { TextRecordFile::OpenForInput(dir.File("ZERO"), Sharing::Shared); }, 75},
      {"AppendFifo", [&] { TextRecordFile::OpenForAppend(dir.File("FIFO"), Sharing::Shared); }, 75},
      {"AppendThroughALink",
       [&] { TextRecordFile::OpenForAppend(dir.File("LINK.ERR"), Sharing::Shared); }, 75},
      {"UnsetDrive", [&] { TextRecordFile::OpenForInput("Q:\\A.TXT", Sharing::Shared); }, 76},
  };
  // A value from the environment the tests run in would give drive Q a directory and change the
  // expected number.
  unsetenv("LINTEL_DRIVE_Q");
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.open), c.number) << c.name;
  EXPECT_FALSE(fs::exists(dir.File("ELSEWHERE"))) << "nothing made through the link";
}

// A hang-up while a file longer than one piece is read ends the door
// without it; a file read in one piece is read whole.
TEST_F(TextFile, HangUpEndsALongReadButNotAShortOne) {
  WriteBytes(path, "short\r\n");
  const std::string longFile = dir.File("LONG.TXT");
  // 1 << 20 is 1,048,576 bytes, which must stay longer than one piece of a read or the hang-up
  // would go unnoticed.
  WriteBytes(longFile, std::string(1 << 20, 'x'));
  platform::MarkHangupForTest(true);
  // The mark is already set at this open, so a short file is read in spite of the hang-up.
  TextRecordFile shortOne = TextRecordFile::OpenForInput(path, Sharing::Exclusive);
  EXPECT_EQ(shortOne.ReadLine(), "short");
  EXPECT_THROW(TextRecordFile::OpenForInput(longFile, Sharing::Exclusive), DoorExit);
  // The mark does not belong to the file object or the fixture, so it has to be cleared by hand,
  // both for the read below and for later tests.
  platform::MarkHangupForTest(false);
  EXPECT_EQ(TextRecordFile::OpenForInput(longFile, Sharing::Exclusive).ReadLine().size(), 1u << 20);
}

TEST_F(TextFile, ReadOnlyFileRefusedForOutput) {
  WriteBytes(path, "x");
  chmod(path.c_str(), 0444);
  // mkdtemp makes the directory with mode 0700. Another user must be able to enter it, or the open
  // would fail at the directory and not at the read-only file.
  chmod(dir.path().c_str(), 0755);
  // Root may write a file whatever its permission bits say, so the open must run without those
  // rights.
  unprivileged::Run([&] {
    EXPECT_EQ(ErrorOf([&] { TextRecordFile::OpenForOutput(path, Sharing::Exclusive); }), 75);
  });
  EXPECT_EQ(ReadBytes(path), "x");
}

TEST_F(TextFile, DiskFullIs61) {
  TextRecordFile out = TextRecordFile::OpenForOutput("/dev/full", Sharing::Exclusive);
  // Writes to /dev/full fail with "no space left", yet PrintLine does not throw: the text is still
  // held, and the error comes out when Close writes it.
  out.PrintLine({std::string("lost")});
  EXPECT_EQ(ErrorOf([&] { out.Close(); }), 61);
  // A Close that fails still leaves the object closed.
  EXPECT_FALSE(out.IsOpen());
}

TEST_F(TextFile, TooManyFilesIs67) {
  WriteBytes(path, "a\r\n");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  // A low limit keeps the loop below short. Only the soft limit changes, so it can be raised again
  // afterwards.
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> held;
  // Takes descriptors until open fails, so that none is left for the file under test.
  for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
  int16_t err = ErrorOf([&] { TextRecordFile::OpenForInput(path, Sharing::Exclusive); });
  for (int fd : held) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  // Checked last, after the descriptors are released and the limit is restored, so that a failure
  // can be reported normally and later tests can open files.
  EXPECT_EQ(err, 67);
}

TEST_F(TextFile, DosPathWithDriveAndCase) {
  fs::create_directory(dir.File("node1"));
  WriteBytes(dir.File("node1/door.sys"), "COM1:\r\n");
  setenv("LINTEL_DRIVE_C", dir.path().c_str(), 1);
  // C: becomes the directory named in LINTEL_DRIVE_C, backslashes separate directories, and
  // NODE1\DOOR.SYS finds node1/door.sys although the case differs.
  TextRecordFile in = TextRecordFile::OpenForInput("C:\\NODE1\\DOOR.SYS", Sharing::Shared);
  EXPECT_EQ(in.ReadLine(), "COM1:");
  unsetenv("LINTEL_DRIVE_C");
}

TEST_F(TextFile, MoveKeepsTheOpenFile) {
  WriteBytes(path, "a\r\nb\r\n");
  TextRecordFile first = TextRecordFile::OpenForInput(path, Sharing::Exclusive);
  EXPECT_EQ(first.ReadLine(), "a");
  TextRecordFile second = std::move(first);
  // The read position moves along with the file: the new object goes on at the second line.
  EXPECT_EQ(second.ReadLine(), "b");
  EXPECT_EQ(second.Mode(), FileMode::Input);
}

}  // namespace
}  // namespace lintel
