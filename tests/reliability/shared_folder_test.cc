// The real binary in a node folder shared by two users: the door runs as
// one (uid 61000), another (uid 61001) plants links and files of their own
// in the sticky folder. The door never writes through another user's link,
// nor in place of another user's file, and says why; links of the door's
// own user are kept: a symbolic link gets the write-back at its target, a
// hard link stays one file. Needs root to be two users.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "tests/reliability/socket_call.h"
#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kDoorUser = 61000;
constexpr uid_t kOtherUser = 61001;
const std::string kVictimText = "1\r\n\"THE DOOR USER'S OWN\",5\r\n";

// Runs what as another user, in a child; whether it succeeded.
bool AsUser(uid_t user, const std::function<bool()>& what) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) _exit(2);
    _exit(what() ? 0 : 1);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Folders {
  fs::path node;  // the node folder: sticky and open to all, or the door user's own
  fs::path own;   // a folder of the door user's alone, with a mode-600 file in it
  fs::path victim;
};

void GiveTo(const fs::path& p, uid_t user) { ASSERT_EQ(lchown(p.c_str(), user, user), 0) << p; }

time_t ModifiedAt(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? st.st_mtime : -1;
}

struct SharedCase {
  const char* name;
  bool sticky;  // the node folder is 1777, else the door user's 0755
  std::function<void(const Folders&)> plant;
  std::function<void(const Folders&, const std::string& diagnostics)> check;
};

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

// Another user's link or file: nothing of the door user's is written, the
// run ends in error 75, and a diagnostic says why.
std::function<void(const Folders&, const std::string&)> Refused(const char* file, const char* why) {
  return [file, why](const Folders& f, const std::string& diagnostics) {
    EXPECT_EQ(ReadFile(f.victim), kVictimText);
    EXPECT_EQ(ModifiedAt(f.victim), 1000) << "the door user's file was written";
    EXPECT_TRUE(Contains(ReadFile(f.node / "LINTEL.ERR"), "ERROR #  75 ")) << diagnostics;
    EXPECT_TRUE(Contains(diagnostics, (f.node / file).string() + " " + why)) << diagnostics;
  };
}

const SharedCase kCases[] = {
    {.name = "CountFileAsAnotherUsersLink",
     .sticky = true,
     .plant =
         [](const Folders& f) {
           fs::remove(f.node / "BECK!.USR");
           ASSERT_TRUE(AsUser(kOtherUser, [&] {
             return symlink(f.victim.c_str(), (f.node / "BECK!.USR").c_str()) == 0;
           }));
         },
     .check = Refused("BECK!.USR", "is a symbolic link of another user's")},
    {.name = "DropFileAsAnotherUsersLink",
     .sticky = true,
     .plant =
         [](const Folders& f) {
           WriteFile(f.victim, ReadFile(f.node / "DOOR.SYS"));
           fs::remove(f.node / "DOOR.SYS");
           ASSERT_TRUE(AsUser(kOtherUser, [&] {
             return symlink(f.victim.c_str(), (f.node / "DOOR.SYS").c_str()) == 0;
           }));
         },
     .check =
         [](const Folders& f, const std::string& diagnostics) {
           EXPECT_EQ(ModifiedAt(f.victim), 1000) << "the door user's file was written";
           EXPECT_TRUE(Contains(diagnostics, (f.node / "DOOR.SYS").string() +
                                                 " is a symbolic link of another user's"))
               << diagnostics;
         }},
    {.name = "CountFileOfAnotherUser",
     .sticky = true,
     .plant =
         [](const Folders& f) {
           GiveTo(f.node / "BECK!.USR", kOtherUser);
           ASSERT_EQ(chmod((f.node / "BECK!.USR").c_str(), 0666), 0);
         },
     .check =
         [](const Folders& f, const std::string& diagnostics) {
           EXPECT_EQ(ReadFile(f.node / "BECK!.USR"), "0\r\n") << "written in place";
           EXPECT_TRUE(Contains(ReadFile(f.node / "LINTEL.ERR"), "ERROR #  75 ")) << diagnostics;
           EXPECT_TRUE(Contains(diagnostics, "BECK!.USR belongs to another user (uid 61001)"))
               << diagnostics;
         }},
    // Linking a file one cannot write is refused by most kernels
    // (fs.protected_hardlinks), so the test plants this link as root.
    {.name = "CountFileAsAHardLinkInASharedFolder",
     .sticky = true,
     .plant =
         [](const Folders& f) {
           fs::remove(f.node / "BECK!.USR");
           fs::create_hard_link(f.victim, f.node / "BECK!.USR");
         },
     .check = Refused("BECK!.USR", "has 2 names (hard links)")},
    {.name = "DropFileAsTheDoorUsersOwnLink",
     .sticky = false,
     .plant =
         [](const Folders& f) {
           WriteFile(f.victim, ReadFile(f.node / "DOOR.SYS"));
           fs::remove(f.node / "DOOR.SYS");
           ASSERT_TRUE(AsUser(kDoorUser, [&] {
             return symlink(f.victim.c_str(), (f.node / "DOOR.SYS").c_str()) == 0;
           }));
         },
     .check =
         [](const Folders& f, const std::string& diagnostics) {
           EXPECT_TRUE(fs::is_symlink(f.node / "DOOR.SYS")) << "the link was replaced by a file";
           EXPECT_NE(ModifiedAt(f.victim), 1000) << "the write-back missed the link's target";
           EXPECT_EQ(ReadFile(f.node / "BECK!.USR"), "1\r\n\"JOHN DOE\",1\r\n") << diagnostics;
           EXPECT_FALSE(fs::exists(f.node / "LINTEL.ERR")) << diagnostics;
           EXPECT_EQ(std::distance(fs::directory_iterator(f.own), fs::directory_iterator()), 1)
               << "a temporary file was left beside the target";
         }},
    {.name = "CountFileSharedByHardLink",
     .sticky = false,
     .plant =
         [](const Folders& f) {
           WriteFile(f.victim, "0\r\n");
           fs::remove(f.node / "BECK!.USR");
           fs::create_hard_link(f.victim, f.node / "BECK!.USR");
         },
     .check =
         [](const Folders& f, const std::string& diagnostics) {
           EXPECT_EQ(ReadFile(f.victim), "1\r\n\"JOHN DOE\",1\r\n") << "the link was split";
           EXPECT_EQ(fs::hard_link_count(f.victim), 2u);
           EXPECT_TRUE(Contains(diagnostics, "so it was rewritten in place to keep them one file"))
               << diagnostics;
         }},
};

class SharedFolder : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedFolder, NoLinkOrFileOfAnotherUserIsWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "two users need root to become them";
  const SharedCase& c = GetParam();
  TestNode node(std::string("shared-") + c.name, "38400", "7");
  const fs::path own = MakeNodeDir(std::string("private-") + c.name);
  const Folders f{.node = node.dir, .own = own, .victim = own / "mine"};
  WriteFile(f.victim, kVictimText);
  for (const auto& entry : fs::directory_iterator(f.node)) GiveTo(entry.path(), kDoorUser);
  GiveTo(f.node, c.sticky ? 0 : kDoorUser);
  ASSERT_EQ(chmod(f.node.c_str(), c.sticky ? 01777 : 0755), 0);
  GiveTo(f.own, kDoorUser);
  ASSERT_EQ(chmod(f.own.c_str(), 0700), 0);
  c.plant(f);
  GiveTo(f.victim, kDoorUser);
  ASSERT_EQ(chmod(f.victim.c_str(), 0600), 0);
  const timespec old[2] = {{.tv_sec = 1000, .tv_nsec = 0}, {.tv_sec = 1000, .tv_nsec = 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, f.victim.c_str(), old, 0), 0);

  SocketCallSetup setup;
  setup.nodeDir = node.dir;
  setup.runAs = kDoorUser;
  SocketCall call(setup);
  call.Read(5000);
  ASSERT_EQ(call.Wait(5000), 0) << call.Diagnostics();
  c.check(f, call.Diagnostics());
  fs::remove_all(f.own);
}

INSTANTIATE_TEST_SUITE_P(TwoUsers, SharedFolder, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SharedCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace e2e
