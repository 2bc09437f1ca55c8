// The error trap: the message on the local screen, the LINTEL.ERR line,
// the port released, and exit code 0 even when the log cannot be written.
#include "door/error_trap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/diagnostic.h"
#include "tests/support/fake_door.h"
#include "tests/support/unprivileged.h"

namespace lintel {
namespace {

namespace fs = std::filesystem;

// The trap writes LINTEL.ERR by its bare name, so the fixture makes a fresh temporary directory
// the current one for the length of a test. The log then starts out absent and no test sees
// another's lines.
class ErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    char name[] = "/tmp/error_trap_XXXXXX";
    // mkdtemp writes the real name over the X characters, which is why the name is a writable
    // array and not a pointer to a literal.
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    fs::current_path(dir_);
    // This time turns up in the expected log lines as 14:02:33. The date in them is the fake
    // clock's own until a test sets another.
    d_.clock.SetTime(14, 2, 33);
    d_.local.SetWindow(1, 23);
    // The name starts the lines on stderr ("door: ..."). It is set outside the fixture's own
    // objects, so TearDown clears it again.
    platform::SetProgramName("door");
  }
  void TearDown() override {
    platform::SetProgramName("");
    // The process leaves the directory before it is removed, so that the next test finds a current
    // directory that exists.
    fs::current_path(home_);
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }

  // Runs the trap and gives the exit code it ends with.
  int Trap(int16_t errNumber, int16_t errLine, std::string_view detail = {}) {
    // ReportError ends by throwing DoorExit. Coming back normally is recorded as a failure, and
    // the -1 then also differs from the expected code 0.
    try {
      ReportError(d_.door, errNumber, errLine, detail);
    } catch (const DoorExit& exit) {
      return exit.code;
    }
    ADD_FAILURE() << "ReportError returned";
    return -1;
  }

  static std::string Log() {
    // Binary mode keeps the CR LF pairs for the comparison. If the log cannot be opened, nothing
    // is copied and the result is empty text.
    std::ifstream in("LINTEL.ERR", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string LocalRow(int row) {
    std::string text;
    for (int c = 1; c <= 80; ++c) text.push_back(static_cast<char>(d_.local.ReadCell(row, c).ch));
    // Trailing blanks are cut. On a blank row find_last_not_of gives npos, and npos + 1 wraps to
    // 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  platform::FakeDoor d_;
  fs::path home_, dir_;
};

TEST_F(ErrorTrapTest, AppendsTheLogLineAndEndsWithCodeZero) {
  EXPECT_EQ(Trap(53, 30), 0);
  // A positive number is written with a blank in its sign place, hence the two blanks before 53
  // and the one before 30.
  EXPECT_EQ(Log(), "Lintel: ERROR #  53  in Line 30  ON 12-20-1992 AT 14:02:33\r\n");
  EXPECT_EQ(LocalRow(2), "File not found  Aborting.......");
}

TEST_F(ErrorTrapTest, TwoErrorsTwoLinesOlderFirst) {
  EXPECT_EQ(Trap(53, 30), 0);
  d_.clock.SetTime(15, 0, 1);
  d_.clock.date = "12-21-1992";
  EXPECT_EQ(Trap(62, 2010), 0);
  EXPECT_EQ(Log(),
            "Lintel: ERROR #  53  in Line 30  ON 12-20-1992 AT 14:02:33\r\n"
            "Lintel: ERROR #  62  in Line 2010  ON 12-21-1992 AT 15:00:01\r\n");
}

TEST_F(ErrorTrapTest, NegativeNumbersTakeTheSignPlace) {
  EXPECT_EQ(Trap(-5, -10), 0);
  EXPECT_EQ(Log(), "Lintel: ERROR # -5  in Line-10  ON 12-20-1992 AT 14:02:33\r\n");
}

TEST_F(ErrorTrapTest, ReleasesTheSerialPort) {
  // The line is marked open directly, so the single close counted below is the trap's own.
  d_.line.open = true;
  EXPECT_EQ(Trap(57, 0), 0);
  EXPECT_FALSE(d_.line.IsOpen());
  EXPECT_EQ(d_.line.closes, 1);
  EXPECT_EQ(d_.line.sent, "");  // the caller sees nothing of it
}

TEST_F(ErrorTrapTest, ReadOnlyLogStillShowsTheMessageAndExitsZero) {
  { std::ofstream("LINTEL.ERR") << "old\r\n"; }
  // Root passes over permission bits, so the read-only mode means something only inside
  // unprivileged::Run.
  fs::permissions("LINTEL.ERR", fs::perms::owner_read | fs::perms::group_read);
  // Group and others may list and enter the directory but not write to it, so another user can
  // reach the log yet not replace it.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  unprivileged::Run([&] {
    EXPECT_EQ(Trap(53, 30), 0);
    EXPECT_EQ(LocalRow(2), "File not found  Aborting.......");
  });
  // The old line alone proves that the failed attempt neither added to the log nor emptied it.
  EXPECT_EQ(Log(), "old\r\n");
}

TEST_F(ErrorTrapTest, UnwritableLogStillShowsTheMessageAndExitsZero) {
  fs::create_directory("LINTEL.ERR");  // nobody, root included, can append to it
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Trap(53, 30), 0);
  const std::string diagnostics = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(LocalRow(2), "File not found  Aborting.......");
  EXPECT_NE(diagnostics.find("door: cannot write LINTEL.ERR"), std::string::npos) << diagnostics;
}

TEST_F(ErrorTrapTest, DiagnosticNamesTheErrorAndItsDetail) {
  ::testing::internal::CaptureStderr();
  Trap(53, 30, "DOOR.CFG: no such file");
  // The whole of stderr is compared, so a second diagnostic, such as one about the log, would fail
  // the test too.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "door: error 53 (File not found) at line 30: DOOR.CFG: no such file\n");
}

TEST_F(ErrorTrapTest, DoorCoreTrapClearsTheLocalScreenFirst) {
  // Row 5 is away from row 2, where the message goes, so this text vanishes only if the screen is
  // cleared.
  d_.local.PutText(5, 1, 0x07, "left over");
  try {
    DoorCoreTrap(d_.door, DoorError{62, 40, "DOOR.CFG"});
  } catch (const DoorExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_EQ(LocalRow(5), "");
  EXPECT_EQ(LocalRow(2), "Input Past End  Aborting.......");
  EXPECT_EQ(Log(), "Lintel: ERROR #  62  in Line 40  ON 12-20-1992 AT 14:02:33\r\n");
}

TEST_F(ErrorTrapTest, ErrorTrapChoosesTheTrapByTheLabel) {
  // The label decides: 0 and 990 go to the trap that clears the screen, 1000 and 3860 to the one
  // that keeps it. The change therefore lies above 990 and not above 1000.
  struct Case {
    int16_t errLine;
    bool cleared;
  };
  for (const Case& c :
       {Case{.errLine = 0, .cleared = true}, Case{.errLine = 990, .cleared = true},
        Case{.errLine = 1000, .cleared = false}, Case{.errLine = 3860, .cleared = false}}) {
    SCOPED_TRACE(c.errLine);
    // Put back for each row, since a clearing trap in the row before has removed it.
    d_.local.PutText(5, 1, 0x07, "left over");
    try {
      ErrorTrap(d_.door, DoorError{53, c.errLine, ""});
    } catch (const DoorExit& exit) {
      EXPECT_EQ(exit.code, 0);
    }
    EXPECT_EQ(LocalRow(5), c.cleared ? "" : "left over");
  }
}

TEST_F(ErrorTrapTest, ModuleTrapKeepsTheScreen) {
  d_.local.PutText(5, 1, 0x07, "left over");
  try {
    ModuleTrap(d_.door, DoorError{53, 2000, ""});
  } catch (const DoorExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_EQ(LocalRow(5), "left over");
}

}  // namespace
}  // namespace lintel
