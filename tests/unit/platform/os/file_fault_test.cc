// What a sysop reads about a file the door could not use, on a real tree
// in a temporary directory that is made current, with a drive setting.
#include "platform/os/file_fault.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/os/files.h"

namespace lintel::platform {
namespace {

namespace fs = std::filesystem;

class FileFault : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/file_fault_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    old_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directories(dir_ / "bbs" / "node1");
    std::ofstream(dir_ / "bbs" / "node1" / "DOOR.SYS") << "x";
    fs::create_directories(dir_ / "BECK!.USR");  // a directory where a file belongs
    fs::create_symlink(dir_ / "elsewhere", dir_ / "LINTEL.ERR");  // a link where a log belongs
    setenv("LINTEL_DRIVE_P", dir_.c_str(), 1);
    unsetenv("LINTEL_DRIVE_Q");
  }
  void TearDown() override {
    unsetenv("LINTEL_DRIVE_P");
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_;
};

TEST_F(FileFault, SaysWhatWasTriedAndWhy) {
  struct Case {
    const char* name;
    const char* given;
    int16_t errNumber;
    FileAction action;
    std::string says;  // with @ for the temporary directory
  };
  const Case cases[] = {
      {"a missing file, relative", "BECK!.SPE", kFileNotFound, FileAction::Read,
       "BECK!.SPE not found in @"},
      {"a missing file under a relative directory", "bbs/DOOR32.SYS", kFileNotFound,
       FileAction::Read, "bbs/DOOR32.SYS not found (looked for @/bbs/DOOR32.SYS), relative to @"},
      {"a missing file on a drive, matched in any case", "P:\\BBS\\NODE1\\DORINFO1.DEF",
       kFileNotFound, FileAction::Read,
       "P:\\BBS\\NODE1\\DORINFO1.DEF not found (looked for @/bbs/node1/DORINFO1.DEF)"},
      {"a drive without its setting", "Q:\\BBS\\DOOR.SYS", kPathNotFound, FileAction::Read,
       "Q: has no directory: set LINTEL_DRIVE_Q (in Q:\\BBS\\DOOR.SYS)"},
      {"a missing directory", "P:\\BBS\\NODE9\\DOOR.SYS", kPathNotFound, FileAction::Read,
       "P:\\BBS\\NODE9\\DOOR.SYS: no directory @/bbs/NODE9"},
      {"a missing directory, relative", "nodes/DOOR.SYS", kPathNotFound, FileAction::Read,
       "nodes/DOOR.SYS: no directory @/nodes, relative to @"},
      {"a directory in place of a file", "BECK!.USR", kPathFileAccess, FileAction::Read,
       "BECK!.USR (@/BECK!.USR) is a directory, not a file"},
      {"a lock", "P:\\BBS\\NODE1\\DOOR.SYS", kPermissionDenied, FileAction::Lock,
       "P:\\BBS\\NODE1\\DOOR.SYS (@/bbs/node1/DOOR.SYS) stayed locked for the whole wait"},
      {"a full disk", "LINTEL.ERR", kDiskFull, FileAction::Write, "the disk holding @ is full"},
      {"a link in place of a log", "LINTEL.ERR", kPathFileAccess, FileAction::Append,
       "LINTEL.ERR (@/LINTEL.ERR) is a symbolic link, which a log is never written through: "
       "remove it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string says = c.says;
    for (size_t at = says.find('@'); at != std::string::npos; at = says.find('@', at))
      says.replace(at, 1, dir_.string());
    EXPECT_EQ(DescribeFileFault(c.given, c.errNumber, c.action), says);
  }
}

// The lock's holder is named from the kernel's table: it may be another
// node's door, not another program.
TEST_F(FileFault, ALockThatStayedNamesItsHolder) {
  const fs::path file = dir_ / "BECK!.USR";
  std::ofstream(file) << "0\r\n";
  const int held = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::string self;
  std::getline(std::ifstream("/proc/self/comm"), self);
  const std::string text = DescribeFileFault("BECK!.USR", kPermissionDenied, FileAction::Lock);
  close(held);
  EXPECT_EQ(text, "BECK!.USR (" + file.string() +
                      ") stayed locked for the whole wait, at its end by " + self + " (pid " +
                      std::to_string(getpid()) + ")");
}

TEST_F(FileFault, ADirectoryTheDoorCannotWriteIsNamed) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  fs::create_directories(dir_ / "ro");
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string text = DescribeFileFault("ro/LINTEL.ERR", kPathFileAccess, FileAction::Write);
  fs::permissions(dir_ / "ro", fs::perms::owner_all);
  EXPECT_EQ(text, "the directory " + (dir_ / "ro").string() +
                      " cannot be written (for LINTEL.ERR): let the door's user write there");
}

}  // namespace
}  // namespace lintel::platform
