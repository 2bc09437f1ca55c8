// The run counter on real files in a temporary node directory.
#include "app/run_counter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/count_file.h"
#include "door/base/door_error.h"
#include "lintel/fakes/fake_door.h"
#include "platform/os/signals.h"
#include "tests/support/nodes_at_once.h"

namespace beckon {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class RunCounterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("beckon-count-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    Spit("BECK!.SYS", "0\r\n");
    Spit("BECK!.SPE", "");
    Spit("BECK!.USR", "0\r\n");
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  CountVerdict Count(const std::string& name) {
    fake_.state.callerName = name;
    table_ = PlayCountTable{};
    return CountRun(fake_.door, table_);
  }
  fs::path dir_, old_;
  lintel::platform::FakeDoor fake_;
  PlayCountTable table_;
};

TEST_F(RunCounterTest, FirstRunAddsTheCallerAtTheEnd) {
  Spit("BECK!.USR", "1\r\n\"OLD CALLER\",4\r\n");
  EXPECT_EQ(Count("JOHN DOE"), CountVerdict::PleaDue);
  EXPECT_EQ(Slurp("BECK!.USR"), "2\r\n\"OLD CALLER\",4\r\n\"JOHN DOE\",1\r\n");
  EXPECT_EQ(table_.callerEntry, 2);
  EXPECT_EQ(table_.CallerCount(), 1.0f);
}

// A DORINFO caller with an empty last name was once stored with a blank
// after the name; the count goes on and is stored under the name as now.
TEST_F(RunCounterTest, CallerStoredWithATrailingBlankKeepsTheCount) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"2\r\n\"OLD CALLER\",4\r\n\"JOE CALLER \",6\r\n",
       "2\r\n\"OLD CALLER\",4\r\n\"JOE CALLER\",7\r\n"},
      // The name as it is now wins over the old key; the old entry stays.
      {"2\r\n\"JOE CALLER \",6\r\n\"JOE CALLER\",2\r\n",
       "2\r\n\"JOE CALLER \",6\r\n\"JOE CALLER\",3\r\n"},
      // Two blanks were never written: a different caller.
      {"1\r\n\"JOE CALLER  \",6\r\n", "2\r\n\"JOE CALLER  \",6\r\n\"JOE CALLER\",1\r\n"},
  };
  for (const auto& c : cases) {
    Spit("BECK!.USR", c.before);
    Count("JOE CALLER");
    EXPECT_EQ(Slurp("BECK!.USR"), c.after) << c.before;
  }
  // The next run finds the name at once.
  Spit("BECK!.USR", cases[0].before);
  Count("JOE CALLER");
  Count("JOE CALLER");
  EXPECT_EQ(Slurp("BECK!.USR"), "2\r\n\"OLD CALLER\",4\r\n\"JOE CALLER\",8\r\n");
}

TEST_F(RunCounterTest, NamesDifferingInCaseAreSeparateButBothExempt) {
  EXPECT_EQ(Count("John Doe"), CountVerdict::PleaDue);
  EXPECT_EQ(Count("JOHN DOE"), CountVerdict::PleaDue);
  EXPECT_EQ(Slurp("BECK!.USR"), "2\r\n\"John Doe\",1\r\n\"JOHN DOE\",1\r\n");
  Spit("BECK!.SPE", "someone\r\njohn doe\r\n");
  const std::string before = Slurp("BECK!.USR");
  EXPECT_EQ(Count("John Doe"), CountVerdict::Leave);
  EXPECT_EQ(Count("JOHN DOE"), CountVerdict::Leave);
  EXPECT_EQ(Slurp("BECK!.USR"), before);
}

TEST_F(RunCounterTest, ExemptLineIsNotTrimmed) {
  Spit("BECK!.SPE", "JOHN DOE \r\n");
  EXPECT_EQ(Count("JOHN DOE"), CountVerdict::PleaDue);
}

TEST_F(RunCounterTest, ExemptListWithLinuxLineEnds) {
  Spit("BECK!.SPE", "first\njohn doe\n");
  EXPECT_EQ(Count("John Doe"), CountVerdict::Leave);
}

TEST_F(RunCounterTest, RemovedFromExemptListContinuesFromOldCount) {
  Spit("BECK!.USR", "1\r\n\"JANE\",7\r\n");
  Spit("BECK!.SPE", "JANE\r\n");
  EXPECT_EQ(Count("JANE"), CountVerdict::Leave);
  Spit("BECK!.SPE", "");
  Count("JANE");
  EXPECT_EQ(table_.CallerCount(), 8.0f);
}

struct ScheduleCase {
  const char* name;
  float mode;
  std::vector<int> dueRuns;  // runs 1..110 on which the plea is due
};

TEST_F(RunCounterTest, PleaSchedulesOverAHundredAndTenRuns) {
  const ScheduleCase cases[] = {
      {"mode0", 0, {}},
      {"mode5", 5, {5,  10, 15, 20, 25, 30, 35, 40, 45, 50,
                    55, 60, 65, 70, 75, 80, 85, 90, 95, 100}},
      {"mode10", 10, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {"mode7", 7, {}},
      {"mode5.5", 5.5f, {}},
  };
  for (const ScheduleCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream mode;
    mode << c.mode << "\r\n";
    Spit("BECK!.SYS", mode.str());
    Spit("BECK!.USR", "0\r\n");
    for (int run = 1; run <= 110; ++run) {
      bool due =
          c.mode == 0 || std::find(c.dueRuns.begin(), c.dueRuns.end(), run) != c.dueRuns.end();
      ASSERT_EQ(Count("CALLER"), due ? CountVerdict::PleaDue : CountVerdict::NoPlea) << run;
    }
  }
}

std::string TableOf(int entries) {
  std::string text = std::to_string(entries) + "\r\n";
  for (int i = 1; i <= entries; ++i) text += "\"USER " + std::to_string(i) + "\",3\r\n";
  return text;
}

TEST_F(RunCounterTest, TheFiveHundredLimits) {
  Spit("BECK!.USR", TableOf(500));
  EXPECT_EQ(Count("USER 500"), CountVerdict::PleaDue) << "a caller in a full table is counted";
  EXPECT_EQ(table_.CallerCount(), 4.0f);

  const std::string full = Slurp("BECK!.USR");
  EXPECT_EQ(Count("NEWCOMER"), CountVerdict::Leave) << "no slot for a 501st caller";
  EXPECT_EQ(Slurp("BECK!.USR"), full);

  Spit("BECK!.USR", TableOf(501));
  const std::string overfull = Slurp("BECK!.USR");
  EXPECT_EQ(Count("USER 1"), CountVerdict::Leave);
  EXPECT_EQ(Slurp("BECK!.USR"), overfull);
}

TEST_F(RunCounterTest, ShortCountFileIsInputPastEndAndWritesNothing) {
  Spit("BECK!.USR", "3\r\n\"A\",1\r\n");
  try {
    Count("A");
    FAIL() << "expected an error";
  } catch (const lintel::DoorError& e) {
    EXPECT_EQ(e.errNumber, 62);
  }
  EXPECT_EQ(Slurp("BECK!.USR"), "3\r\n\"A\",1\r\n");
}

TEST_F(RunCounterTest, MissingFilesAreFileNotFound) {
  for (const char* file : {"BECK!.SYS", "BECK!.SPE", "BECK!.USR"}) {
    SCOPED_TRACE(file);
    Spit("BECK!.SYS", "0\r\n");
    Spit("BECK!.SPE", "");
    Spit("BECK!.USR", "0\r\n");
    fs::remove(file);
    try {
      Count("A");
      ADD_FAILURE() << "expected an error";
    } catch (const lintel::DoorError& e) {
      EXPECT_EQ(e.errNumber, 53);
      // Where it was looked for, and what the sysop puts there.
      EXPECT_NE(e.detail.find(std::string(file) + " not found in " + fs::current_path().string()),
                std::string::npos)
          << e.detail;
      EXPECT_NE(e.detail.find(": create it"), std::string::npos) << e.detail;
    }
  }
}

// A name the sysop wrote in UTF-8 is the caller's name in code page 437,
// and the other way round; the bytes in the file stay as they were.
TEST_F(RunCounterTest, Utf8NamesAreTheNamesTheDoorShows) {
  const std::string cp437 = "JOS\x90 DOE";     // É in code page 437
  const std::string utf8 = "JOS\xC3\x89 DOE";  // É in UTF-8
  Spit("BECK!.USR", "1\r\n\"" + cp437 + "\",4\r\n");
  Count(utf8);
  Count(utf8);
  EXPECT_EQ(Slurp("BECK!.USR"), "1\r\n\"" + cp437 + "\",6\r\n") << "one entry, counted twice";
  Spit("BECK!.SPE", "Jos\xC3\xA9 Doe\r\n");
  Spit("BECK!.USR", "0\r\n");
  EXPECT_EQ(Count("JOS\x82 DOE"), CountVerdict::Leave) << "é is 82 in code page 437";
  EXPECT_EQ(Slurp("BECK!.USR"), "0\r\n");
}

TEST_F(RunCounterTest, BrokenUtf8IsComparedByteForByte) {
  Spit("BECK!.SPE", "JOS\xC3 DOE\r\n");  // a lone lead byte: no UTF-8, so these bytes
  EXPECT_EQ(Count("JOS\xC3 DOE"), CountVerdict::Leave);
  EXPECT_NE(Count("JOS? DOE"), CountVerdict::Leave);
}

// Another node holds the count file. A hang-up signal, or the caller's line
// going dead, ends the wait the way a lost carrier does, counting nothing.
TEST_F(RunCounterTest, HangUpWhileAnotherNodeHoldsTheCountFileEndsUncounted) {
  Spit("BECK!.USR", "1\r\n\"JOHN DOE\",4\r\n");
  const int held = open("BECK!.USR", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  fake_.carrier.armed = true;
  for (const bool signalled : {true, false}) {
    SCOPED_TRACE(signalled ? "hang-up signal" : "the line goes dead");
    fake_.door.carrierLostRunning = false;
    fake_.line.open = true;
    fake_.line.carrier = signalled;
    if (signalled) lintel::platform::MarkHangupForTest(true);
    EXPECT_THROW(Count("JOHN DOE"), lintel::DoorExit);
    lintel::platform::MarkHangupForTest(false);
    EXPECT_EQ(Slurp("BECK!.USR"), "1\r\n\"JOHN DOE\",4\r\n");
  }
  close(held);
}

// A count file that is not one is refused, naming the line, and kept byte
// for byte: read as fewer callers, its rewrite would lose the counts.
TEST_F(RunCounterTest, ACountFileOfAnotherShapeIsRefusedAndKept) {
  struct Case {
    const char* name;
    std::string bytes;
    int errNumber;
    const char* says;
  };
  const Case cases[] = {
      {"Empty", "", 62, "BECK!.USR in @ is empty: a new count file holds the single line 0"},
      {"Text", "Welcome to my BBS\r\n", 13,
       "line 1 is \"Welcome to my BBS\", not the number of callers"},
      {"Binary",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0",
                   9),
       13, "line 1 is \"\\x7FELF\\x02\\x01\\x01\", not the number of callers"},
      {"NumberWithTrailingText", "1x2\r\n\"A\",1\r\n", 13, "line 1 is \"1x2\""},
      {"FractionalHeader", "1.5\r\n\"A\",1\r\n", 13, "not a whole number of callers"},
      {"SurplusEntries", "1\r\n\"A\",1\r\n\"B\",2\r\n", 13,
       "line 1 says 1 callers, but 2 entries follow"},
      {"FewerEntries", "2\r\n\"A\",1\r\n", 62, "line 1 says 2 callers, but 1 entry follows"},
      {"EntryWithoutQuotes", "1\r\nJOHN DOE,4\r\n", 13,
       "line 2 is \"JOHN DOE,4\", not an entry \"NAME\",COUNT"},
      {"EntryWithoutCount", "1\r\n\"JOHN DOE\"\r\n", 13, "line 2 is \"\\\"JOHN DOE\\\"\""},
      {"CountNotANumber", "2\r\n\"A\",1\r\n\"B\",lots\r\n", 13,
       "line 3 is \"\\\"B\\\",lots\": its count \"lots\" is not a number"},
      {"BlankLineInside", "2\r\n\"A\",1\r\n\r\n\"B\",2\r\n", 13, "line 3 is \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spit("BECK!.USR", c.bytes);
    try {
      Count("A");
      ADD_FAILURE() << "expected an error";
    } catch (const lintel::DoorError& e) {
      EXPECT_EQ(e.errNumber, c.errNumber);
      std::string says = c.says;
      if (const size_t at = says.find('@'); at != std::string::npos)
        says.replace(at, 1, fs::current_path().string());
      EXPECT_NE(e.detail.find(says), std::string::npos) << e.detail;
      if (!c.bytes.empty()) {
        EXPECT_NE(e.detail.find("leaves the file as it is"), std::string::npos) << e.detail;
      }
    }
    EXPECT_EQ(Slurp("BECK!.USR"), c.bytes);
  }
}

// The plea mode stands as read; a text that is no plea mode is named.
TEST(PleaModeWarning, NamesWhatIsNoPleaModeAndHowItReads) {
  struct Case {
    const char* firstLine;
    float mode;        // as the door reads it
    const char* says;  // "" for no warning
  };
  const Case cases[] = {
      {"0", 0, ""},
      {"5", 5, ""},
      {" 7 ", 7, ""},
      {"10,anything after", 10, ""},
      {"abc", 0,
       "BECK!.SYS holds \"abc\", which is no plea mode; it reads as 0 (the plea on every run)"},
      {"5x", 5, "holds \"5x\", which is no plea mode; it reads as 5 (the plea every 5th run)"},
      {"20", 20, "it reads as 20 (the plea never): write 0 (every run), 5 or 10"},
      {"", 0, "holds \"\""},
  };
  for (const Case& c : cases) {
    const std::string warning = PleaModeWarning(c.firstLine, c.mode);
    if (std::string(c.says).empty()) {
      EXPECT_EQ(warning, "") << c.firstLine;
    } else {
      EXPECT_NE(warning.find(c.says), std::string::npos) << c.firstLine << ": " << warning;
    }
  }
}

// What the door writes, and what an editor adds to it, still reads.
TEST_F(RunCounterTest, CountFilesTheDoorOrAnEditorWroteAreRead) {
  struct Case {
    const char* name;
    std::string bytes;
    float count;  // JOHN's count after this run
  };
  const Case cases[] = {
      {"LinuxLineEnds", "1\n\"JOHN\",4\n", 5},
      {"BlankLinesAtTheEnd", "1\r\n\"JOHN\",4\r\n\r\n\r\n", 5},
      {"BlanksAroundItems", " 1 \r\n \"JOHN\" , 4 \r\n", 5},
      {"LargeCountInExponentForm", "1\r\n\"JOHN\",1.677722E+07\r\n", 16777220},
      {"NoFinalLineEnd", "1\r\n\"JOHN\",4", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spit("BECK!.USR", c.bytes);
    Count("JOHN");
    EXPECT_EQ(table_.CallerCount(), c.count);
    EXPECT_EQ(table_.names.size(), 1u);
  }
}

TEST_F(RunCounterTest, NamesWithCommaAndQuoteReadBackWhole) {
  Count("SMITH, JOHN");
  Count("JOHN \"JJ\" DOE");
  Count("LAST");
  EXPECT_EQ(Slurp("BECK!.USR"), "3\r\n\"SMITH, JOHN\",1\r\n\"JOHN 'JJ' DOE\",1\r\n\"LAST\",1\r\n");
  Count("JOHN \"JJ\" DOE");
  EXPECT_EQ(table_.CallerCount(), 2.0f);
  EXPECT_EQ(table_.CallerName(), "JOHN 'JJ' DOE");
  Count("LAST");
  EXPECT_EQ(table_.CallerCount(), 2.0f) << "later entries keep their counts";
}

// A Ctrl-Z in a stored name would end the table for every later read; an
// entry stored with a harmless control byte before keeps its caller's count.
TEST_F(RunCounterTest, ControlBytesInANameAreStoredAsQuestionMarks) {
  Count(
      "BOB\x1A"
      "SMITH");
  Count(
      "BOB\x1A"
      "SMITH");
  EXPECT_EQ(Slurp("BECK!.USR"), "1\r\n\"BOB?SMITH\",2\r\n");
  Count("BOB\r\nSMITH");
  EXPECT_EQ(Slurp("BECK!.USR"), "2\r\n\"BOB?SMITH\",2\r\n\"BOB??SMITH\",1\r\n");
  Spit("BECK!.USR",
       "2\r\n\"\x01"
       "ACE\",3\r\n\"LAST\",1\r\n");
  Count(
      "\x01"
      "ACE");
  EXPECT_EQ(Slurp("BECK!.USR"), "2\r\n\"?ACE\",4\r\n\"LAST\",1\r\n");
}

// Twenty nodes counting the same caller at once lose no run.
TEST_F(RunCounterTest, ConcurrentNodesLoseNoCount) {
  constexpr int kNodes = 20;
  lintel::testing::RunNodesAtOnce(1, kNodes, [&](int) { Count("SHARED CALLER"); });
  EXPECT_EQ(Slurp("BECK!.USR"), "1\r\n\"SHARED CALLER\",20\r\n");
}

// A node killed at any moment leaves the old table or the new one, whole.
TEST_F(RunCounterTest, KilledCounterLeavesTheFileWhole) {
  Spit("BECK!.USR", TableOf(300));
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  for (int round = 0; round < 60; ++round) {
    const std::string before = Slurp("BECK!.USR");
    pid_t pid = fork();
    if (pid == 0) {
      try {
        Count("USER 150");
      } catch (...) {
      }
      _exit(0);
    }
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string after = Slurp("BECK!.USR");
    if (after != before) {
      std::string expected = before;
      const std::string from = "\"USER 150\",";
      size_t at = expected.find(from) + from.size();
      size_t end = expected.find('\r', at);
      int count = std::stoi(expected.substr(at, end - at));
      expected.replace(at, end - at, std::to_string(count + 1));
      ASSERT_EQ(after, expected) << "round " << round;
    }
  }
  for (const auto& entry : fs::directory_iterator(".")) {
    EXPECT_EQ(entry.path().filename().string().rfind("BECK!.USR.", 0), std::string::npos)
        << "no temporary file is left behind by a finished count";
    (void)entry;
  }
}

}  // namespace
}  // namespace beckon
