// The resolver on a temporary tree of mixed-case names and a drive setting,
// the errno table, the exclusive lock across a rename, and whole-file
// replacement.
#include "platform/os/files.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/os/paths.h"
#include "platform/os/signals.h"

namespace lintel::platform {
namespace {

namespace fs = std::filesystem;

// Checks path resolution, opening, locking and whole-file replacement against real files. The
// tests look at two things: the door error number handed back, and the bytes, modes or entries
// left on disk. Here 0 means success, 53 a missing file, 70 a lock not obtained, 75 a refusal and
// 76 a directory that cannot be used. The current directory and the hang-up mark are shared by the
// whole process, so the tests that change them put them back. Cases that need a second user depend
// on running as root.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole content. A failed write is not reported here; it shows later as wrong bytes
// from ReadBytes, which gives an empty string for a file it cannot open.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Node1 and node1 differ only in case, so the tree needs a case-sensitive file system. The
// directory bbs holds exactly two entries, Gen and plain; the replace tests count on that 2 to
// notice a temporary left behind.
class Tree : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lintel-files-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root + "/Node1");
    fs::create_directories(root + "/node1");
    fs::create_directories(root + "/bbs/Gen");
    WriteBytes(root + "/node1/door.sys", "lower");
    WriteBytes(root + "/Node1/DOOR.SYS", "upper");
    WriteBytes(root + "/bbs/Gen/PcbDat.Dat", "dat");
    WriteBytes(root + "/bbs/plain", "file");
    setenv("LINTEL_DRIVE_X", root.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("LINTEL_DRIVE_X");
    fs::remove_all(root);
  }
  std::string root;
};

TEST_F(Tree, ResolvesComponents) {
  struct {
    const char* name;
    std::string given;
    // Lets the last component be missing, and no other: /bbs/gen/NEW.DAT resolves with its given
    // spelling under the stored bbs/Gen, while a missing nodir is still 76.
    bool forCreate;
    std::string path;  // relative to root; "" when only the number matters
    int16_t err;
  } cases[] = {
      {"ExactCaseWins", "/node1/door.sys", false, "node1/door.sys", 0},
      {"ExactCaseWinsUpper", "/Node1/DOOR.SYS", false, "Node1/DOOR.SYS", 0},
      {"FirstInByteOrder", "/NODE1/door.sys", false, "Node1/DOOR.SYS", 0},
      {"CaseInsensitiveFile", "\\BBS\\GEN\\PCBDAT.DAT", false, "bbs/Gen/PcbDat.Dat", 0},
      {"MixedSeparators", "/bbs\\gen/pcbdat.dat", false, "bbs/Gen/PcbDat.Dat", 0},
      {"DoubleSeparators", "//bbs//Gen//PcbDat.Dat", false, "bbs/Gen/PcbDat.Dat", 0},
      {"MissingLast", "/bbs/gen/NONE.DAT", false, "", 53},
      {"MissingLastForCreate", "/bbs/gen/NEW.DAT", true, "bbs/Gen/NEW.DAT", 0},
      {"MissingDirectory", "/bbs/nodir/NEW.DAT", true, "", 76},
      {"FileAsDirectory", "/bbs/plain/X.DAT", false, "", 76},
  };
  for (const auto& c : cases) {
    Resolved r = ResolvePath(root + c.given, c.forCreate);
    EXPECT_EQ(r.errNumber, c.err) << c.name;
    if (!c.path.empty()) {
      EXPECT_EQ(r.path, root + "/" + c.path) << c.name;
    }
  }
}

// The parts the door's messages and its rewrites take a path apart into.
TEST(PathParts, DirectoryAndName) {
  // The directory is never empty: a bare name gives "." and a name at the top gives "/", so the
  // result can be used as a path as it stands.
  struct {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"/bbs/node1/DOOR.SYS", "/bbs/node1", "DOOR.SYS"},
      {"/DOOR.SYS", "/", "DOOR.SYS"},
      {"DOOR.SYS", ".", "DOOR.SYS"},
      {"node1/DOOR.SYS", "node1", "DOOR.SYS"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
  }
}

TEST_F(Tree, DriveLetterFromSetting) {
  // The third form has no separator after the colon and still starts at the drive's directory, not
  // at the current one.
  for (const char* given :
       {"X:\\BBS\\GEN\\PCBDAT.DAT", "x:/bbs/gen/pcbdat.dat", "X:BBS\\GEN\\PCBDAT.DAT"}) {
    Resolved r = ResolvePath(given, false);
    EXPECT_EQ(r.errNumber, 0) << given;
    EXPECT_EQ(ReadBytes(r.path), "dat") << given;
  }
  unsetenv("LINTEL_DRIVE_Y");
  // Even with creation allowed, a drive that has no setting is a missing directory, not a missing
  // file.
  EXPECT_EQ(ResolvePath("Y:\\A.TXT", true).errNumber, 76);
}

TEST_F(Tree, RelativeToCurrentDirectory) {
  // With a null buffer getcwd allocates the string itself, hence the free below. The old directory
  // is restored before the results are checked, so a failed check cannot leave the process
  // elsewhere.
  char* before = getcwd(nullptr, 0);
  ASSERT_EQ(chdir((root + "/bbs").c_str()), 0);
  Resolved found = ResolvePath("GEN\\PCBDAT.DAT", false);
  Resolved created = ResolvePath("BECK!.USR", true);
  ASSERT_EQ(chdir(before), 0);
  free(before);
  EXPECT_EQ(found.errNumber, 0);
  // The result stays relative, so it is good only while the current directory is the same.
  EXPECT_EQ(found.path, "Gen/PcbDat.Dat");
  EXPECT_EQ(created.errNumber, 0);
  EXPECT_EQ(created.path, "BECK!.USR");
}

TEST(ErrnoToDoorError, Table) {
  // ENOENT is the one error here listed with both values of input: when reading, the file is
  // missing (53); when writing, the file would have been created, so its directory must be missing
  // (76).
  struct {
    int err;
    bool input;
    int16_t number;
  } cases[] = {
      {ENOENT, true, 53}, {ENOENT, false, 76}, {ENOTDIR, true, 76}, {EACCES, true, 75},
      {EPERM, false, 75}, {EISDIR, false, 75}, {EROFS, false, 75},  {EWOULDBLOCK, false, 70},
      {EMFILE, true, 67}, {ENFILE, true, 67},  {ENOSPC, false, 61}, {EDQUOT, false, 61},
      {EIO, false, 57},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrnoToDoorError(c.err, c.input), c.number) << c.err;
}

TEST_F(Tree, OpenFileNumbers) {
  // Starts at -1, a value no outcome uses, so that a call which leaves the number unset is
  // noticed.
  int16_t err = -1;
  EXPECT_FALSE(OpenFile(root + "/none", OpenHow::Read, err).IsOpen());
  EXPECT_EQ(err, 53);
  EXPECT_FALSE(OpenFile(root + "/nodir/x", OpenHow::Write, err).IsOpen());
  EXPECT_EQ(err, 76);
  EXPECT_FALSE(OpenFile(root + "/bbs", OpenHow::Read, err).IsOpen());
  EXPECT_EQ(err, 75);
  FileHandle h = OpenFile(root + "/bbs/plain", OpenHow::Read, err);
  ASSERT_TRUE(h.IsOpen());
  EXPECT_EQ(err, 0);
  EXPECT_EQ(h.Size(), 4);
  EXPECT_EQ(h.Write("x", 1), 75);  // EBADF on a read-only descriptor is a refusal
}

// Only regular files are opened by the ways that read; each open returns at
// once (a FIFO nobody writes would otherwise block it for ever).
TEST_F(Tree, OnlyRegularFilesOpenForReading) {
  ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0644), 0);
  // bind creates the socket's entry in the file system, and the descriptor stays open until the
  // end of the test.
  const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
  const std::string sockPath = root + "/sock";
  // Strictly less, to leave room for the terminating zero, which the empty initializer of sun_path
  // has already put there.
  ASSERT_LT(sockPath.size(), sizeof address.sun_path);
  std::copy(sockPath.begin(), sockPath.end(), address.sun_path);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const char* kind : {"/fifo", "/sock", "/bbs"}) {
    for (OpenHow how : {OpenHow::Read, OpenHow::Append, OpenHow::ReadWrite}) {
      SCOPED_TRACE(std::string(kind) + " opened as " + std::to_string(static_cast<int>(how)));
      int16_t err = -1;
      EXPECT_FALSE(OpenFile(root + kind, how, err).IsOpen());
      EXPECT_EQ(err, 75);
    }
  }
  // A character device is refused like the rest; /dev/zero in particular would give a reader bytes
  // without end.
  for (OpenHow how : {OpenHow::Read, OpenHow::Append, OpenHow::ReadWrite}) {
    int16_t err = -1;
    EXPECT_FALSE(OpenFile("/dev/zero", how, err).IsOpen());
    EXPECT_EQ(err, 75);
  }
  int16_t err = -1;
  EXPECT_TRUE(OpenFile("/dev/null", OpenHow::Write, err).IsOpen()) << "output may go to a device";
  close(sock);
}

// Append never writes through a symbolic link; reading follows one.
TEST_F(Tree, AppendRefusesALinkThatReadingFollows) {
  fs::create_symlink(root + "/bbs/plain", root + "/link");
  int16_t err = -1;
  EXPECT_FALSE(OpenFile(root + "/link", OpenHow::Append, err).IsOpen());
  EXPECT_EQ(err, 75);
  // The refusal must come before any change: the link's target still holds its old bytes.
  EXPECT_EQ(ReadBytes(root + "/bbs/plain"), "file");
  EXPECT_TRUE(OpenFile(root + "/link", OpenHow::Read, err).IsOpen());
  EXPECT_EQ(err, 0);
}

TEST_F(Tree, OpenFileIsCloseOnExec) {
  int16_t err = 0;
  FileHandle h = OpenFile(root + "/bbs/plain", OpenHow::Read, err);
  ASSERT_TRUE(h.IsOpen());
  // Without this flag the descriptor would pass to any program the process starts with exec.
  EXPECT_TRUE(fcntl(h.fd(), F_GETFD) & FD_CLOEXEC);
}

TEST_F(Tree, LockHeldAcrossRenameIsTakenOnTheNewFile) {
  const std::string path = root + "/BECK!.USR";
  WriteBytes(path, "old");
  int16_t err = -1;
  ExclusiveLock first = ExclusiveLock::Acquire(path, 0, err);
  ASSERT_TRUE(first.Held());

  // Atomic because the main thread reads it while the second may be writing; secondErr and seen
  // are plain, since they are read only after join.
  std::atomic<bool> secondHeld{false};
  int16_t secondErr = -1;
  std::string seen;
  std::thread second([&] {
    // This waits on the old file. After the rename the path names a new one, so a lock won on the
    // old file would guard nothing that others open; it must be taken again on the current file.
    ExclusiveLock lock = ExclusiveLock::Acquire(path, 10'000, secondErr);
    secondHeld = lock.Held();
    seen = ReadBytes(path);
    // Still holding: a third taker must find the current file locked.
    int16_t thirdErr = -1;
    // Opens the path afresh, so it meets the new file. It can fail only if second holds that
    // file's lock, and if locks conflict between two opens in one process.
    ExclusiveLock third = ExclusiveLock::Acquire(path, 0, thirdErr);
    EXPECT_FALSE(third.Held());
    EXPECT_EQ(thirdErr, 70);
  });
  // Gives the second thread time to begin waiting. If it starts late the check below still passes,
  // but the rename is then no longer tested under a waiter.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(secondHeld);
  ASSERT_EQ(ReplaceFileAtomically(path, "new"), 0);
  // Assigning an empty lock lets go of the old file. It comes after the replacement, so the waiter
  // is released when the path has already moved on.
  first = ExclusiveLock();
  second.join();
  EXPECT_TRUE(secondHeld);
  EXPECT_EQ(secondErr, 0);
  EXPECT_EQ(seen, "new");
}

TEST_F(Tree, LockTimesOutWith70AndMissingFileIs53) {
  const std::string path = root + "/bbs/plain";
  int16_t err = -1;
  ExclusiveLock held = ExclusiveLock::Acquire(path, 0, err);
  ASSERT_TRUE(held.Held());
  ExclusiveLock other = ExclusiveLock::Acquire(path, 30, err);
  EXPECT_FALSE(other.Held());
  EXPECT_EQ(err, 70);
  EXPECT_FALSE(ExclusiveLock::Acquire(root + "/none", 0, err).Held());
  EXPECT_EQ(err, 53);
}

// The wait sleeps, looking between its sleeps a few times a second, and a
// hang-up ends it at once.
TEST_F(Tree, LockWaitSleepsBetweenTriesAndEndsAtAHangUp) {
  const std::string path = root + "/bbs/plain";
  int16_t err = -1;
  ExclusiveLock held = ExclusiveLock::Acquire(path, 0, err);
  ASSERT_TRUE(held.Held());

  int tries = 0;
  // The callback runs as part of the wait, which makes it a count of the tries. At most 10 in a
  // wait of 500 means pauses of about 50 or more.
  EXPECT_FALSE(ExclusiveLock::Acquire(path, 500, err, [&] { ++tries; }).Held());
  EXPECT_EQ(err, 70);
  EXPECT_GE(tries, 1);
  EXPECT_LE(tries, 10) << "not a try every few milliseconds";

  tries = 0;
  // The wait is far longer than the test should take; the hang-up marked in the third call must
  // end it, so the count stays at 3.
  EXPECT_FALSE(ExclusiveLock::Acquire(path, 60'000, err, [&] {
                 if (++tries == 3) MarkHangupForTest(true);
               }).Held());
  // The mark outlives the call, and left set it would cut short later waits in the same process.
  MarkHangupForTest(false);
  EXPECT_EQ(err, 70);
  EXPECT_EQ(tries, 3) << "no try after the hang-up";

  struct Ended {};
  // An exception thrown by the callback must pass out through Acquire and not be swallowed as a
  // failed try. Ended is local, so nothing else can satisfy the check.
  EXPECT_THROW(ExclusiveLock::Acquire(path, 60'000, err, [] { throw Ended{}; }), Ended);
}

TEST_F(Tree, ReplaceKeepsModeAndLeavesNoTemporary) {
  const std::string path = root + "/bbs/plain";
  chmod(path.c_str(), 0640);
  ASSERT_EQ(ReplaceFileAtomically(path, "replaced"), 0);
  EXPECT_EQ(ReadBytes(path), "replaced");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Gen and plain; a third entry would be a temporary not cleaned up.
  EXPECT_EQ(std::distance(fs::directory_iterator(root + "/bbs"), fs::directory_iterator()), 2);
}

TEST_F(Tree, ReplaceKeepsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  const std::string path = root + "/bbs/plain";
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  // Set after chown, which may clear the set-group-ID bit. The check below masks with 07777 and
  // not 0777, so that this bit is compared too.
  ASSERT_EQ(chmod(path.c_str(), 02664), 0);
  ASSERT_EQ(ReplaceFileAtomically(path, "replaced"), 0);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 02664u);
}

// A directory that takes no new file, with one file the door may write and
// one it may not: the first is rewritten where it lies, the second refused.
// As root, whom permissions do not stop, the replace runs as nobody in a
// directory of root's; as anyone else, the directory is made read-only.
TEST_F(Tree, ReplaceInADirectoryThatTakesNoNewFileRewritesInPlace) {
  const bool asRoot = geteuid() == 0;
  const std::string dir = root + "/locked";
  fs::create_directories(dir);
  const std::string writable = dir + "/BECK!.USR", closed = dir + "/DOOR.SYS";
  // Longer than the new text on purpose: a rewrite in place that did not cut the file would leave
  // the old tail after "new".
  WriteBytes(writable, "an older and longer table\r\n");
  WriteBytes(closed, "kept\r\n");
  ASSERT_EQ(chmod(writable.c_str(), 0666), 0);
  ASSERT_EQ(chmod(closed.c_str(), 0444), 0);
  // mkdtemp leaves mode 0700, which would keep the unprivileged child from reaching the directory
  // at all.
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.c_str(), asRoot ? 0755 : 0555), 0);
  struct stat before {};
  ASSERT_EQ(stat(writable.c_str(), &before), 0);

  // A child is used because giving up root cannot be undone in the test process.
  const pid_t child = fork();
  if (child == 0) {
    // Groups go first and the user last: once the user ID is dropped, the process has no right
    // left to change the others.
    if (asRoot && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(100);
    const int first = ReplaceFileAtomically(writable, "new\r\n");
    const int second = ReplaceFileAtomically(closed, "lost\r\n");
    // Packs both results into one status: 0 and 75 give 0 * 10 + 1 = 1. _exit leaves without
    // running the test framework's exit handlers in the child.
    _exit(first * 10 + (second == 75 ? 1 : 0));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Write permission comes back before the checks, so that TearDown can delete the files within.
  chmod(dir.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the writable file replaced (0), the other refused (75)";
  EXPECT_EQ(ReadBytes(writable), "new\r\n");
  EXPECT_EQ(ReadBytes(closed), "kept\r\n");
  struct stat after {};
  ASSERT_EQ(stat(writable.c_str(), &after), 0);
  // A rename would have brought in a new inode; the same number shows that the existing file was
  // written.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, rewritten";
  EXPECT_EQ(after.st_mode & 07777, 0666u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// Links: the door user's own symbolic links are followed and the target
// replaced beside itself; hard links are rewritten in place, unless their
// directory is one others may write; anything else is refused (75) and
// left as it was. The rows about another user's files need root.
TEST_F(Tree, ReplaceJudgesLinksBeforeWriting) {
  struct Case {
    const char* name;
    bool needsRoot;
    // Makes root/links/FILE and says which file must end up holding "new".
    std::function<std::string(const std::string& dir)> plant;
    int16_t result;
  };
  auto link = [](const std::string& to, const std::string& at) {
    ASSERT_EQ(symlink(to.c_str(), at.c_str()), 0) << at;
  };
  // A plant that returns an empty string expects a refusal. Relative link targets are read from
  // the link's own directory: FILE leads to middle, and middle to target/real. For the hard link
  // both names are read afterwards, since a rename would have split them and left the old bytes
  // under one.
  const Case cases[] = {
      {"an own link", false,
       [&](const std::string& d) {
         link(d + "/target/real", d + "/FILE");
         return d + "/target/real";
       },
       0},
      {"an own link, relative, through another", false,
       [&](const std::string& d) {
         link("middle", d + "/FILE");
         link("target/real", d + "/middle");
         return d + "/target/real";
       },
       0},
      {"an own link to no file yet", false,
       [&](const std::string& d) {
         fs::remove(d + "/target/real");
         link(d + "/target/real", d + "/FILE");
         return d + "/target/real";
       },
       0},
      {"a loop of links", false,
       [&](const std::string& d) {
         link("other", d + "/FILE");
         link("FILE", d + "/other");
         return std::string();
       },
       75},
      {"a hard link", false,
       [&](const std::string& d) {
         fs::create_hard_link(d + "/target/real", d + "/FILE");
         return d + "/target/real";
       },
       0},
      {"a hard link in a folder others may write", false,
       [&](const std::string& d) {
         fs::create_hard_link(d + "/target/real", d + "/FILE");
         chmod(d.c_str(), 0777);
         return std::string();
       },
       75},
      {"another user's link", true,
       [&](const std::string& d) {
         link(d + "/target/real", d + "/FILE");
         // Changes the owner of the link itself, while the file it points to stays with the user
         // running the test.
         EXPECT_EQ(lchown((d + "/FILE").c_str(), 65534, 65534), 0);
         return std::string();
       },
       75},
      {"an own link to another user's file", true,
       [&](const std::string& d) {
         link(d + "/target/real", d + "/FILE");
         EXPECT_EQ(chown((d + "/target/real").c_str(), 65534, 65534), 0);
         return std::string();
       },
       75},
  };
  for (const Case& c : cases) {
    if (c.needsRoot && geteuid() != 0) continue;
    SCOPED_TRACE(c.name);
    const std::string dir = root + "/links";
    // Each row starts from an empty directory, so the links of the row before cannot affect it.
    fs::remove_all(dir);
    fs::create_directories(dir + "/target");
    chmod(dir.c_str(), 0755);
    WriteBytes(dir + "/target/real", "old");
    const std::string holder = c.plant(dir);
    EXPECT_EQ(ReplaceFileAtomically(dir + "/FILE", "new"), c.result);
    if (!holder.empty()) {
      EXPECT_EQ(ReadBytes(holder), "new");
      EXPECT_EQ(ReadBytes(dir + "/FILE"), "new") << "every name sees the new file";
    } else if (fs::exists(dir + "/target/real")) {
      EXPECT_EQ(ReadBytes(dir + "/target/real"), "old");
    }
    // Searches subdirectories too, because a link's target is replaced beside itself, in target,
    // and a temporary could be left there.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    chmod(dir.c_str(), 0755);
  }
}

TEST_F(Tree, ReplaceFailureLeavesOldAndNoTemporary) {
  // A directory cannot be renamed over: the old entry stays and the temporary goes.
  ASSERT_NE(ReplaceFileAtomically(root + "/bbs/Gen", "x"), 0);
  EXPECT_TRUE(fs::is_directory(root + "/bbs/Gen"));
  EXPECT_EQ(std::distance(fs::directory_iterator(root + "/bbs"), fs::directory_iterator()), 2);
  // With no directory to hold a temporary, the failure is reported as 76.
  EXPECT_EQ(ReplaceFileAtomically(root + "/nodir/x", "x"), 76);
}

}  // namespace
}  // namespace lintel::platform
