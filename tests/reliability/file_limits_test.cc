// The real binary when its files cannot grow: a file-size limit (ulimit -f)
// below the new count table, with the table replaced beside the old one and
// rewritten in place; and the temporary files a killed door left behind.
// The run ends in error 61 with a diagnostic and the sysop's terminal given
// back, the old table stays whole, and nothing temporary is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "tests/reliability/socket_call.h"
#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A table of 60 callers; the door adds JOHN DOE to it.
std::string SixtyCallers() {
  std::string table = "60\r\n";
  for (int i = 10; i < 70; ++i) table += "\"CALLER " + std::to_string(i) + "\",3\r\n";
  return table;
}

// The file-size limit the children started meanwhile inherit.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

int TemporaryFiles(const fs::path& dir) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir)) n += entry.path().extension() == ".tmp";
  return n;
}

// The table does not fit under the limit: the door is not killed (SIGXFSZ),
// it ends in error 61 and gives the sysop's terminal back, the temporary file
// goes, and the old table stays.
TEST(FileLimits, LimitBelowTheNewTableIsError61WithTheTerminalGivenBack) {
  TestNode node("fsize", "38400", "7");
  const std::string table = SixtyCallers();
  WriteFile(node.dir / "BECK!.USR", table);
  DoorRun run = node.Run();
  run.env.erase("LINTEL_CONSOLE");
  run.sysopPty = true;
  run.stderrPath = node.dir.parent_path() / (node.dir.filename().string() + ".stderr");
  std::unique_ptr<DoorProcess> door;
  {
    FileSizeLimit limit(table.size() + 4);
    door = std::make_unique<DoorProcess>(run);
  }
  for (int i = 0; i < 50 && !door->Exited(); ++i) door->Pump(100);
  ASSERT_EQ(door->Wait(5000), 0) << "ended by signal 25 (SIGXFSZ) is 153";
  const std::string diagnostics = ReadFile(run.stderrPath);
  fs::remove(run.stderrPath);
  EXPECT_TRUE(Contains(ReadFile(node.dir / "LINTEL.ERR"), "ERROR #  61 ")) << diagnostics;
  EXPECT_TRUE(Contains(diagnostics, "would pass the door's file-size limit of " +
                                        std::to_string(table.size() + 4) + " bytes"))
      << diagnostics;
  EXPECT_EQ(ReadFile(node.dir / "BECK!.USR"), table);
  EXPECT_EQ(TemporaryFiles(node.dir), 0) << "a temporary file was left";
  const int sysop = open(door->SysopPtyName().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(sysop, 0);
  termios mode{};
  ASSERT_EQ(tcgetattr(sysop, &mode), 0);
  close(sysop);
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO})
      << "the sysop's terminal was left raw";
}

// In a directory the door cannot write the table is rewritten in place:
// room for the whole new table is made before a byte is written, so a full
// disk or a limit leaves the old table whole, not torn.
TEST(FileLimits, InPlaceRewriteThatCannotGrowLeavesTheOldTableWhole) {
  TestNode node("fsize-inplace", "38400", "7");
  const std::string table = SixtyCallers();
  WriteFile(node.dir / "BECK!.USR", table);
  for (const char* file : {"BECK!.USR", "DOOR.SYS"}) {
    ASSERT_EQ(chmod((node.dir / file).c_str(), 0666), 0);
  }
  const bool root = geteuid() == 0;
  ASSERT_EQ(chmod(node.dir.c_str(), root ? 0755 : 0555), 0);
  SocketCallSetup setup;
  setup.nodeDir = node.dir;
  setup.withoutRoot = true;
  std::unique_ptr<SocketCall> call;
  {
    FileSizeLimit limit(table.size() + 4);
    call = std::make_unique<SocketCall>(setup);
  }
  call->Read(5000);
  const int code = call->Wait(5000);
  chmod(node.dir.c_str(), 0755);
  ASSERT_EQ(code, 0) << call->Diagnostics();
  EXPECT_EQ(ReadFile(node.dir / "BECK!.USR"), table) << "the table was torn";
  EXPECT_TRUE(Contains(call->Diagnostics(), "error 61")) << call->Diagnostics();
  EXPECT_EQ(TemporaryFiles(node.dir), 0);
}

// A door killed while it wrote leaves its temporary file: the next run that
// replaces the same file removes those older than an hour, and keeps a
// younger one, which may still be another door's.
TEST(FileLimits, TemporaryFilesOfKilledDoorsAreRemovedWhenAnHourOld) {
  TestNode node("leftovers", "38400", "7");
  const fs::path oldCount = node.dir / ".BECK!.USR.4242.1.tmp";
  const fs::path oldDrop = node.dir / ".DOOR.SYS.4242.2.tmp";
  const fs::path young = node.dir / ".BECK!.USR.4243.1.tmp";
  const fs::path notOurs = node.dir / ".BECK!.USR.keep.tmp";
  for (const fs::path& p : {oldCount, oldDrop, young, notOurs}) WriteFile(p, "half a tab");
  const timespec twoHoursAgo[2] = {{.tv_sec = time(nullptr) - 7200, .tv_nsec = 0},
                                   {.tv_sec = time(nullptr) - 7200, .tv_nsec = 0}};
  for (const fs::path& p : {oldCount, oldDrop, notOurs})
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), twoHoursAgo, 0), 0);
  const timespec halfAnHourAgo[2] = {{.tv_sec = time(nullptr) - 1800, .tv_nsec = 0},
                                     {.tv_sec = time(nullptr) - 1800, .tv_nsec = 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, young.c_str(), halfAnHourAgo, 0), 0);
  SocketCallSetup setup;
  setup.nodeDir = node.dir;
  SocketCall call(setup);
  call.Read(5000);
  ASSERT_EQ(call.Wait(5000), 0) << call.Diagnostics();
  EXPECT_EQ(node.Counts(), "1\r\n\"JOHN DOE\",1\r\n");
  EXPECT_FALSE(fs::exists(oldCount));
  EXPECT_FALSE(fs::exists(oldDrop));
  EXPECT_TRUE(fs::exists(young));
  EXPECT_TRUE(fs::exists(notOurs)) << "not a name the door gives its temporary files";
}

}  // namespace
}  // namespace e2e
