// What a sysop reads about a file the door could not use, on a real tree
// in a temporary directory that is made current, with a drive setting.
#include "platform/os/file_fault.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/os/files.h"
#include "platform/os/run_user.h"
#include "tests/support/unprivileged.h"

namespace lintel::platform {
namespace {

namespace fs = std::filesystem;

// Checks the wording of DescribeFileFault against a real tree. A test arranges files, links, locks
// or mounts, hands over a path with a door error number and an action, and compares the sentence
// that comes back. Where the answer depends on who asks or on a mount, the text is made through a
// helper from unprivileged. The fixture changes the current directory and the environment, which
// the whole process shares, so its tests cannot overlap within one process.
class FileFault : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/file_fault_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    // Kept so that TearDown can step out of the tree before deleting it; otherwise the process
    // would be left in a directory that no longer exists.
    old_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directories(dir_ / "bbs" / "node1");
    std::ofstream(dir_ / "bbs" / "node1" / "DOOR.SYS") << "x";
    fs::create_directories(dir_ / "BECK!.USR");  // a directory where a file belongs
    // The target is not created, so the link dangles: the symbolic-link row must be answered from
    // the link itself.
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
  // The numbers are given by hand; the disk is not full and no lock is held here. In the paths
  // that come back, parts found on disk take their stored case and the missing part keeps the
  // given one, so P:\BBS\NODE9 gives @/bbs/NODE9.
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
    // The search resumes where the text was put in, which ends because the temporary name holds no
    // @ itself.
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
  // The kernel's own short name for this process, so the expectation holds whatever the test
  // binary is called.
  std::getline(std::ifstream("/proc/self/comm"), self);
  const std::string text = DescribeFileFault("BECK!.USR", kPermissionDenied, FileAction::Lock);
  // Released only after the text is made, because the holder can be found only while the lock
  // stands.
  close(held);
  EXPECT_EQ(text, "BECK!.USR (" + file.string() +
                      ") stayed locked for the whole wait, at its end by " + self + " (pid " +
                      std::to_string(getpid()) + ")");
}

TEST_F(FileFault, ARefusalNamesTheUserTheOwnerAndTheMode) {
  // Root passes permission checks, so under root the text is made as uid 65534 and must name that
  // user; otherwise it names whoever runs the test.
  const std::string me = geteuid() == 0 ? "nobody (uid 65534)" : RunUser();
  // A directory nobody else may write.
  fs::create_directories(dir_ / "ro");
  ASSERT_EQ(chmod((dir_ / "ro").c_str(), 0555), 0);
  // A sticky directory anyone may write, holding another user's file.
  fs::create_directories(dir_ / "shared");
  // chmod sets the bits exactly, free of the umask. With the sticky bit, a file here can be
  // renamed over by its owner, the directory's owner or root, and by no other user.
  ASSERT_EQ(chmod((dir_ / "shared").c_str(), 01777), 0);
  std::ofstream(dir_ / "shared" / "BECK!.USR") << "0\r\n";
  const bool root = geteuid() == 0;
  if (root) {
    // mkdtemp leaves mode 0700, which would stop uid 65534 from reaching anything inside.
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    // 65533 is neither the asking user, 65534, nor the directory's owner, root, so the sticky rule
    // applies.
    ASSERT_EQ(chown((dir_ / "shared" / "BECK!.USR").c_str(), 65533, 65533), 0);
  }
  struct Case {
    const char* path;
    std::string says;
  };
  // Taken in the test process, whose user made the directories; within the helper the effective
  // user may be another.
  const std::string owner = UserName(geteuid());
  const Case cases[] = {
      {"ro/LINTEL.ERR", "the directory " + (dir_ / "ro").string() + " (owned by " + owner +
                            ", mode 0555) cannot be written by " + me +
                            ", the door's user (for LINTEL.ERR): let " + me + " write there"},
      {"shared/BECK!.USR",
       root
           ? "shared/BECK!.USR (" + (dir_ / "shared" / "BECK!.USR").string() +
                 ") belongs to uid 65533 in the sticky directory " + (dir_ / "shared").string() +
                 ", where " + me + ", the door's user, may add files but not replace another user's"
           : "was refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string text = unprivileged::TextAsNobody(
        [&] { return DescribeFileFault(c.path, kPathFileAccess, FileAction::Write); });
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
  }
  chmod((dir_ / "ro").c_str(), 0755);
}

// A read-only mount, made in a mount namespace of a child's own so that
// nothing outside the test sees it; a system that allows no such mount
// cannot run this case.
TEST_F(FileFault, AReadOnlyFileSystemIsNamed) {
  fs::create_directories(dir_ / "mnt");
  const std::string text = unprivileged::ChildText([&] {
    // The private remount must come before the tmpfs, or the new mount could spread back to the
    // parent's namespace. A failure at one step skips the rest and falls through to the marker
    // text, which the test turns into a skip.
    if (unshare(CLONE_NEWNS) == 0 &&
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mount("tmpfs", (dir_ / "mnt").c_str(), "tmpfs", MS_RDONLY, nullptr) == 0)
      return DescribeFileFault("mnt/BECK!.USR", kPathFileAccess, FileAction::Write);
    return std::string("cannot mount");
  });
  if (text == "cannot mount") GTEST_SKIP() << "no mount namespace for a read-only file system";
  EXPECT_EQ(text, "mnt/BECK!.USR (" + (dir_ / "mnt" / "BECK!.USR").string() +
                      ") is on a read-only file system: mount it read-write, or keep the node's "
                      "files where the door may write");
}

TEST_F(FileFault, ANameTooLongSaysSo) {
  const std::string name(300, 'A');
  const std::string text = DescribeFileFault(name, kPathFileAccess, FileAction::Read);
  EXPECT_NE(text.find("has a name of 300 bytes, longer than the 255 a file system allows"),
            std::string::npos)
      << text;
}

// A rewrite refused because of a link says which link and why.
TEST_F(FileFault, ALinkTheRewriteRefusedIsExplained) {
  std::ofstream(dir_ / "mine") << "0\r\n";
  // SetUp made an empty directory of this name; it has to go before the link can take its place.
  fs::remove(dir_ / "BECK!.USR");
  fs::create_hard_link(dir_ / "mine", dir_ / "BECK!.USR");
  // Mode 0777 is what makes the second name suspect: another user could have put it there. The
  // mode goes back to 0700 once the text is made.
  fs::permissions(dir_, fs::perms::all);
  const std::string text = DescribeFileFault("BECK!.USR", kPathFileAccess, FileAction::Write);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(text, "BECK!.USR (" + (dir_ / "BECK!.USR").string() + ") has 2 names (hard links) in " +
                      dir_.string() +
                      ", which other users may write, so one of them may have linked it there: "
                      "give it one name, or link it symbolically");
  if (geteuid() != 0) return;  // only root can give a link to another user
  fs::remove(dir_ / "BECK!.USR");
  fs::create_symlink(dir_ / "mine", dir_ / "BECK!.USR");
  // lchown changes the owner of the link itself; chown would follow it and give away the target
  // instead.
  ASSERT_EQ(lchown((dir_ / "BECK!.USR").c_str(), 65534, 65534), 0);
  EXPECT_TRUE(DescribeFileFault("BECK!.USR", kPathFileAccess, FileAction::Write)
                  .find(") is a symbolic link of ") != std::string::npos);
}

}  // namespace
}  // namespace lintel::platform
