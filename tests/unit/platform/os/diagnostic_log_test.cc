// The diagnostics' log file on a real temporary directory: never written
// through a symbolic or hard link nor into a FIFO, moved aside to NAME.1 at
// its limit keeping the latest lines, and given to the directory's owner when root
// makes it.
#include "platform/os/diagnostic_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/scratch_dir.h"

namespace lintel::platform {
namespace {

namespace fs = std::filesystem;

using DiagnosticLog = scratch::DirTest;

TEST_F(DiagnosticLog, NeverWrittenThroughALinkNorIntoAnythingButAFile) {
  const fs::path victim = dir_ / "victim";
  { std::ofstream(victim) << "keep\n"; }
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* why;
  };
  const Case cases[] = {
      {"symbolic link", [&](const fs::path& p) { fs::create_symlink(victim, p); }, "symbolic link"},
      {"hard link", [&](const fs::path& p) { fs::create_hard_link(victim, p); }, "hard link"},
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); },
       "No such device"},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path log = dir_ / (std::string("LINTEL.LOG.") + c.name);
    c.plant(log);
    const std::string why = AppendLogLine(log.string(), "forged\n");
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_EQ(Read(victim), "keep\n");
  }
}

TEST_F(DiagnosticLog, AFullLogIsMovedAsideKeepingTheLatestLines) {
  const fs::path log = dir_ / "LINTEL.LOG";
  const std::string line = std::string(29, 'x') + "\n";  // 30 bytes
  std::string all;
  for (int i = 0; i < 10; ++i) {
    const std::string numbered = std::to_string(i) + line.substr(1);
    all += numbered;
    ASSERT_EQ(AppendLogLine(log.string(), numbered, 100), "");
    EXPECT_LE(fs::file_size(log), 100u);
  }
  // 3 lines fit in 100 bytes: the last full file and the current one hold the latest.
  EXPECT_EQ(Read(dir_ / "LINTEL.LOG.1") + Read(log), all.substr(all.size() - 4 * line.size()));
}

TEST_F(DiagnosticLog, MadeByRootItBelongsToTheDirectorysOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
  const fs::path log = dir_ / "LINTEL.LOG";
  ASSERT_EQ(AppendLogLine(log.string(), "one\n"), "");
  struct stat st {};
  ASSERT_EQ(stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
}

}  // namespace
}  // namespace lintel::platform
