// The real binary in a node directory that someone else can write, or that
// a sysop set up wrongly: files that are not regular files, a file of holes
// too large to read, a count file another node keeps locked, a planted link
// in place of LINTEL.ERR, and a directory the door cannot write whose files
// it can. Every run must end in order, soon, and write nothing it should not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "tests/reliability/socket_call.h"
#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

SocketCallSetup CallIn(const TestNode& node) {
  SocketCallSetup setup;
  setup.nodeDir = node.dir;
  return setup;
}

struct NonRegularCase {
  const char* file;
  bool fifo;  // else a link to /dev/zero
};

class NonRegularInput : public testing::TestWithParam<NonRegularCase> {};

// A FIFO nobody writes would block the open for ever; /dev/zero would be
// read without end. Either is refused at once, and the hang-up sent after
// finds nothing left to end.
TEST_P(NonRegularInput, IsRefusedAtOnceAndTheHangUpFindsTheDoorGone) {
  const NonRegularCase& c = GetParam();
  TestNode node("nonregular");
  const fs::path file = node.dir / c.file;
  fs::remove(file);
  if (c.fifo) {
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
  } else {
    fs::create_symlink("/dev/zero", file);
  }
  SocketCall call(CallIn(node));
  const auto start = Clock::now();
  call.Read(3000);
  const int endedMs = MsSince(start);
  call.Signal(SIGHUP);
  ASSERT_EQ(call.Wait(5000), 0) << call.Diagnostics();
  std::printf("%s as %s: ended %d ms after start\n", c.file, c.fifo ? "a FIFO" : "/dev/zero",
              endedMs);
  EXPECT_TRUE(Contains(ReadFile(node.dir / "LINTEL.ERR"), "ERROR #  75 "))
      << "the refusal ended the run, not the hang-up";
  const std::string diagnostics = call.Diagnostics();
  EXPECT_TRUE(Contains(diagnostics, (node.dir / c.file).string())) << diagnostics;
  EXPECT_TRUE(
      Contains(diagnostics, c.fifo ? "is a named pipe, not a file" : "is a device, not a file"))
      << diagnostics;
  if (std::string(c.file) != "BECK!.USR") {
    EXPECT_EQ(node.Counts(), "0\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    DoorFiles, NonRegularInput,
    testing::Values(NonRegularCase{"DOOR.CFG", true}, NonRegularCase{"DOOR.CFG", false},
                    NonRegularCase{"DOOR.SYS", true}, NonRegularCase{"DOOR.SYS", false},
                    NonRegularCase{"BECK!.SYS", true}, NonRegularCase{"BECK!.SYS", false},
                    NonRegularCase{"BECK!.SPE", true}, NonRegularCase{"BECK!.SPE", false},
                    NonRegularCase{"BECK!.USR", true}, NonRegularCase{"BECK!.USR", false}),
    [](const testing::TestParamInfo<NonRegularCase>& row) {
      std::string name = row.param.file;
      for (char& ch : name) {
        if (ch == '.' || ch == '!') ch = '_';
      }
      return name + (row.param.fifo ? "_Fifo" : "_DevZero");
    });

// A regular file of holes reads as endless NULs: memory stays flat while it
// is read, and a hang-up ends the read.
TEST(HostileFiles, HugeFileOfHolesIsReadInFlatMemoryAndAHangUpEndsTheRead) {
  TestNode node("holes");
  ASSERT_EQ(truncate((node.dir / "BECK!.SPE").c_str(), 1LL << 40), 0);
  SocketCall call(CallIn(node));
  ASSERT_TRUE(call.Read(5000, "please wait")) << call.Diagnostics();
  // Well into the file, many pieces in.
  for (int i = 0; i < 200 && call.Proc("io", "rchar") < (4L << 20); ++i) call.Read(50);
  ASSERT_GE(call.Proc("io", "rchar"), 4L << 20);
  const long peakKb = call.Proc("status", "VmHWM");
  const auto hungUp = Clock::now();
  call.Signal(SIGHUP);
  ASSERT_EQ(call.Wait(5000), 0) << call.Diagnostics();
  std::printf("peak memory while reading %ld kB; ended %d ms after the hang-up\n", peakKb,
              MsSince(hungUp));
  EXPECT_GT(peakKb, 0);
  EXPECT_LT(peakKb, 32 * 1024);
  EXPECT_TRUE(Contains(call.Diagnostics(), "hang-up while reading BECK!.SPE"))
      << call.Diagnostics();
  EXPECT_FALSE(fs::exists(node.dir / "LINTEL.ERR"));
  EXPECT_EQ(node.Counts(), "0\r\n");
}

enum class Hangup { Sighup, Sigterm, LineClosed };

class LockWaitHangup : public testing::TestWithParam<Hangup> {};

// Another node holds BECK!.USR. The waiting door sleeps between its tries,
// and a hang-up ends the call the way a lost carrier does: the drop file
// written back, nothing counted, no error.
TEST_P(LockWaitHangup, EndsTheWaitUncountedAndSleepsMeanwhile) {
  TestNode node("lockwait");
  const int held = open((node.dir / "BECK!.USR").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  SocketCall call(CallIn(node));
  ASSERT_TRUE(call.Read(5000, "please wait")) << call.Diagnostics();
  call.Read(1000);
  const long before = call.Proc("status", "voluntary_ctxt_switches");
  call.Read(2000);
  const long wakeUps = call.Proc("status", "voluntary_ctxt_switches") - before;
  const auto hungUp = Clock::now();
  switch (GetParam()) {
    case Hangup::Sighup: call.Signal(SIGHUP); break;
    case Hangup::Sigterm: call.Signal(SIGTERM); break;
    case Hangup::LineClosed: call.HangUp(); break;
  }
  ASSERT_EQ(call.Wait(5000), 0) << call.Diagnostics();
  const int endedMs = MsSince(hungUp);
  close(held);
  std::printf("%ld wake-ups in 2 s of waiting; ended %d ms after the hang-up\n", wakeUps, endedMs);
  EXPECT_GE(before, 0);
  EXPECT_LT(wakeUps, 40) << "the wait sleeps between its tries";
  EXPECT_EQ(node.Counts(), "0\r\n");
  EXPECT_FALSE(fs::exists(node.dir / "LINTEL.ERR")) << ReadFile(node.dir / "LINTEL.ERR");
  EXPECT_EQ(node.DropLines().size(), 52u);
}

INSTANTIATE_TEST_SUITE_P(HangUps, LockWaitHangup,
                         testing::Values(Hangup::Sighup, Hangup::Sigterm, Hangup::LineClosed),
                         [](const testing::TestParamInfo<Hangup>& row) {
                           switch (row.param) {
                             case Hangup::Sighup: return "Sighup";
                             case Hangup::Sigterm: return "Sigterm";
                             case Hangup::LineClosed: return "LineClosed";
                           }
                           return "";
                         });

// Another user of a shared node directory puts a link where LINTEL.ERR goes
// and makes the door fail (here: BECK!.SYS removed): the file the link names
// is neither written nor made.
TEST(HostileFiles, PlantedLinkInPlaceOfTheLogIsNotWrittenThrough) {
  for (const bool targetExists : {true, false}) {
    SCOPED_TRACE(targetExists ? "a link to another file" : "a link to no file yet");
    TestNode node("planted");
    const fs::path elsewhere = MakeNodeDir("elsewhere");
    const fs::path victim = elsewhere / "victim";
    if (targetExists) WriteFile(victim, "the other user's file\n");
    fs::create_symlink(victim, node.dir / "LINTEL.ERR");
    fs::remove(node.dir / "BECK!.SYS");
    SocketCall call(CallIn(node));
    call.Read(5000);
    ASSERT_EQ(call.Wait(5000), 0) << call.Diagnostics();
    EXPECT_EQ(fs::exists(victim), targetExists);
    if (targetExists) {
      EXPECT_EQ(ReadFile(victim), "the other user's file\n");
    }
    EXPECT_TRUE(fs::is_symlink(node.dir / "LINTEL.ERR"));
    const std::string diagnostics = call.Diagnostics();
    EXPECT_TRUE(Contains(diagnostics, "error 53")) << diagnostics;
    EXPECT_TRUE(Contains(diagnostics, "LINTEL.ERR) is a symbolic link")) << diagnostics;
    fs::remove_all(elsewhere);
  }
}

// The door may write its files but not their directory: as root, whom
// permissions do not stop, it runs as nobody in a directory of root's; as
// anyone else, the directory is made read-only. The run still counts and
// writes the drop file back, each file rewritten where it lies with its
// mode kept, and says so.
TEST(HostileFiles, DirectoryTheDoorCannotWriteGetsItsFilesRewrittenInPlace) {
  TestNode node("readonlydir", "38400", "7");
  for (const char* file : {"BECK!.USR", "DOOR.SYS"}) {
    ASSERT_EQ(chmod((node.dir / file).c_str(), 0666), 0);
  }
  const bool root = geteuid() == 0;
  ASSERT_EQ(chmod(node.dir.c_str(), root ? 0755 : 0555), 0);
  SocketCallSetup setup = CallIn(node);
  setup.withoutRoot = true;
  SocketCall call(setup);
  call.Read(5000);
  const int code = call.Wait(5000);
  chmod(node.dir.c_str(), 0755);
  ASSERT_EQ(code, 0) << call.Diagnostics();
  EXPECT_EQ(node.Counts(), "1\r\n\"JOHN DOE\",1\r\n") << call.Diagnostics();
  EXPECT_EQ(node.DropLines().size(), 52u);
  for (const char* file : {"BECK!.USR", "DOOR.SYS"}) {
    SCOPED_TRACE(file);
    struct stat st {};
    ASSERT_EQ(stat((node.dir / file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_TRUE(
        Contains(call.Diagnostics(), (node.dir / file).string() + " was rewritten in place"))
        << call.Diagnostics();
  }
  EXPECT_FALSE(fs::exists(node.dir / "LINTEL.ERR")) << ReadFile(node.dir / "LINTEL.ERR");
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(node.dir)) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 5) << "no temporary file is left behind";
}

// Neither the count file nor its directory may be written by the door's
// user: error 75, and the line names that user and the directory's owner
// and mode, so the sysop knows whom to let write where.
TEST(HostileFiles, ARefusedRewriteNamesTheDoorsUserAndTheOwnerAndMode) {
  TestNode node("readonlyall", "38400", "7");
  const bool root = geteuid() == 0;
  ASSERT_EQ(chmod((node.dir / "BECK!.USR").c_str(), 0444), 0);
  ASSERT_EQ(chmod(node.dir.c_str(), root ? 0755 : 0555), 0);
  SocketCallSetup setup = CallIn(node);
  setup.withoutRoot = true;
  SocketCall call(setup);
  call.Read(5000);
  const int code = call.Wait(5000);
  chmod(node.dir.c_str(), 0755);
  ASSERT_EQ(code, 0) << call.Diagnostics();
  const std::string said = call.Diagnostics();
  EXPECT_TRUE(Contains(said, "error 75")) << said;
  EXPECT_TRUE(Contains(said, "the directory " + node.dir.string() + " (owned by ")) << said;
  EXPECT_TRUE(Contains(said, root ? ", mode 0755) cannot be written by nobody (uid 65534), the "
                                    "door's user (for BECK!.USR)"
                                  : ", mode 0555) cannot be written by "))
      << said;
  EXPECT_EQ(node.Counts(), "0\r\n");
}

}  // namespace
}  // namespace e2e
