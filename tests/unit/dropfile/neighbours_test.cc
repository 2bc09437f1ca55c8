// Newer drop files beside the one named, on real files in a temporary
// folder: a later format is named, files written within a minute count as
// written together, other files and USERINFO.DAT's own DOOR.SYS are no rivals.
#include "dropfile/neighbours.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace lintel {
namespace {

namespace fs = std::filesystem;

class NewerDropFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("beckon-neighbours-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A file written seconds before now.
  void Write(const std::string& name, int secondsAgo) {
    std::ofstream(dir_ / name) << "x\r\n";
    fs::last_write_time(dir_ / name,
                        fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
  }
  std::string Named(const std::string& name) {
    std::string names;
    for (const NewerDropFile& n : NewerDropFiles((dir_ / name).string()))
      names += n.name + "+" + std::to_string(n.secondsNewer / 60) + "m ";
    return names;
  }
  fs::path dir_;
};

TEST_F(NewerDropFilesTest, ALaterFormatIsNamedAndTheRestAreNot) {
  Write("DOOR.SYS", 86400);
  Write("dorinfo1.def", 0);   // the BBS's lower case
  Write("NOTES.TXT", 0);      // no drop file
  Write("CHAIN.TXT", 86370);  // written with DOOR.SYS
  EXPECT_EQ(Named("DOOR.SYS"), "dorinfo1.def+1440m ");
  EXPECT_EQ(Named("dorinfo1.def"), "") << "the newest names nothing";
  const std::string warning =
      NewerDropFilesWarning("/bbs/DOOR.SYS", NewerDropFiles((dir_ / "DOOR.SYS").string()));
  EXPECT_NE(warning.find("/bbs/DOOR.SYS may be left from an earlier call: beside it "
                         "dorinfo1.def is 24 hours newer"),
            std::string::npos)
      << warning;
}

TEST_F(NewerDropFilesTest, UserinfoDatsOwnDoorSysIsNoRival) {
  Write("USERINFO.DAT", 3600);
  Write("DOOR.SYS", 0);
  EXPECT_EQ(Named("USERINFO.DAT"), "");
}

TEST_F(NewerDropFilesTest, AMissingDropFileNamesNothing) { EXPECT_EQ(Named("DOOR.SYS"), ""); }

}  // namespace
}  // namespace lintel
