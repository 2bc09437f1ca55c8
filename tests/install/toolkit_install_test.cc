// The toolkit as a door author gets it: `cmake --install` into a temporary
// prefix, then, outside the tree, the example doors built from their
// installed copies with find_package(Lintel) (the second one with its own
// tests) and run as remote calls on a pty, and a one-file program compiled
// and linked with only what `pkg-config --cflags --libs lintel` says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs a shell command with its output in log; the output is the failure message.
testing::AssertionResult Shell(const std::string& command, const fs::path& log) {
  const int status = std::system((command + " >" + Quoted(log) + " 2>&1").c_str());
  if (status == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << command << "\n" << ReadFile(log);
}

// A scratch folder with the toolkit installed under prefix/, once per test program.
class ToolkitInstall : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = fs::temp_directory_path() / ("lintel-install-" + std::to_string(getpid()));
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
    installed_ = Shell(std::string(LINTEL_CMAKE) + " --install " + Quoted(LINTEL_BINARY_DIR) +
                           " --prefix " + Quoted(Prefix()),
                       scratch_ / "install.log");
  }
  static void TearDownTestSuite() { fs::remove_all(scratch_); }
  void SetUp() override { ASSERT_TRUE(installed_); }

  static fs::path Prefix() { return scratch_ / "prefix"; }
  static fs::path Scratch() { return scratch_; }

 private:
  static inline fs::path scratch_;
  static inline testing::AssertionResult installed_ = testing::AssertionFailure();
};

TEST_F(ToolkitInstall, HelloDoorBuildsFromTheInstallAndGreetsTheCaller) {
  const fs::path source = Prefix() / "share/doc/beckon/examples/hello-door";
  const fs::path build = Scratch() / "hello-build";
  ASSERT_TRUE(Shell(std::string(LINTEL_CMAKE) + " -S " + Quoted(source) + " -B " + Quoted(build) +
                        " -G " + Quoted(LINTEL_CMAKE_GENERATOR) + " -DCMAKE_CXX_COMPILER=" +
                        Quoted(LINTEL_CXX) + " -DCMAKE_PREFIX_PATH=" + Quoted(Prefix()),
                    Scratch() / "configure.log"));
  ASSERT_TRUE(
      Shell(std::string(LINTEL_CMAKE) + " --build " + Quoted(build), Scratch() / "build.log"));

  TestNode node("hello");
  // A DOOR.SYS with LF line ends: the write-back gives it the CR LF ends.
  std::string dropFile = DoorSys("JOHN DOE", "38400");
  for (size_t at; (at = dropFile.find("\r\n")) != std::string::npos;) dropFile.erase(at, 1);
  WriteFile(node.dir / "DOOR.SYS", dropFile);

  DoorRun run = node.Run();
  run.program = build / "hello-door";
  run.args = {};  // DOOR.CFG in the current directory
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("Hello, JOHN DOE!", 8000)) << door.Caller().Text();
  const std::string row = door.Caller().Row(10);
  const size_t at = row.find("Hello, JOHN DOE!");
  const VirtualTerminal::CellInfo cell = door.Caller().Cell(10, static_cast<int>(at) + 1);
  EXPECT_EQ(cell.fg, 3) << "yellow, in the ANSI palette order";
  EXPECT_TRUE(cell.bold);
  EXPECT_EQ(cell.bg, 4) << "on blue";
  ASSERT_TRUE(door.WaitForText("Press <ENTER> to Continue", 5000)) << door.Caller().Text();
  door.Send("\r");
  ASSERT_EQ(door.Wait(8000), 0);
  EXPECT_NE(door.CallerBytes().find("Thank you for using "), std::string::npos);
  const std::vector<std::string> lines = node.DropLines();
  ASSERT_EQ(lines.size(), 52u) << "the drop file is written back whole\n"
                               << ReadFile(node.dir / "DOOR.SYS");
  EXPECT_EQ(lines[9], "JOHN DOE");
}

// The second example as a door author builds it: its own tests on the
// installed fakes, then a remote call on a pty that adds a one-liner.
TEST_F(ToolkitInstall, OneLinersBuildsPassesItsTestsAndTakesACall) {
  const fs::path source = Prefix() / "share/doc/beckon/examples/oneliners";
  const fs::path build = Scratch() / "oneliners-build";
  ASSERT_TRUE(Shell(std::string(LINTEL_CMAKE) + " -S " + Quoted(source) + " -B " + Quoted(build) +
                        " -G " + Quoted(LINTEL_CMAKE_GENERATOR) + " -DCMAKE_CXX_COMPILER=" +
                        Quoted(LINTEL_CXX) + " -DCMAKE_PREFIX_PATH=" + Quoted(Prefix()) +
                        " '-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Wconversion"
                        " -Wold-style-cast -Werror'",
                    Scratch() / "oneliners-configure.log"));
  ASSERT_TRUE(Shell(std::string(LINTEL_CMAKE) + " --build " + Quoted(build),
                    Scratch() / "oneliners-build.log"));
  ASSERT_TRUE(fs::exists(build / "oneliners_tests")) << "GoogleTest was not found";
  EXPECT_TRUE(Shell(Quoted(build / "oneliners_tests"), Scratch() / "oneliners-tests.log"));

  TestNode node("oneliners");
  WriteFile(node.dir / "ONELINER.INI", "Title = Test Wall\r\n");
  DoorRun run = node.Run();
  run.program = build / "oneliners";
  run.args = {};
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("Test Wall", 8000)) << door.Caller().Text();
  ASSERT_TRUE(door.WaitForText("Add a one-liner? (y/N)", 5000)) << door.Caller().Text();
  door.Send("y");
  ASSERT_TRUE(door.WaitForText("Your one-liner:", 5000)) << door.Caller().Text();
  door.Send("Hi Paul\r");
  ASSERT_TRUE(door.WaitForText("JOHN DOE: Hi Paul", 5000)) << door.Caller().Text();
  ASSERT_TRUE(door.WaitForText("Press any key", 5000)) << door.Caller().Text();
  door.Send(" ");
  ASSERT_EQ(door.Wait(8000), 0);
  EXPECT_EQ(ReadFile(node.dir / "ONELINER.DAT"), "\"JOHN DOE\",\"Hi Paul\"\r\n");
  EXPECT_NE(ReadFile(node.dir / "ONELINER.LOG").find("JOHN DOE: wrote \"Hi Paul\""),
            std::string::npos);
}

TEST_F(ToolkitInstall, PkgConfigGivesTheFlagsThatBuildADoor) {
  const std::string env = "PKG_CONFIG_LIBDIR=" + Quoted(Prefix() / "lib/pkgconfig") + " ";
  const fs::path flags = Scratch() / "flags";
  ASSERT_TRUE(Shell(env + "pkg-config --cflags --libs lintel", flags));
  const std::string text = ReadFile(flags);
  EXPECT_NE(text.find("-I" + (Prefix() / "include").string()), std::string::npos) << text;
  EXPECT_NE(text.find("-L" + (Prefix() / "lib").string()), std::string::npos) << text;
  ASSERT_TRUE(Shell(env + "pkg-config --modversion lintel", Scratch() / "version"));
  EXPECT_EQ(ReadFile(Scratch() / "version"), std::string(LINTEL_VERSION) + "\n");

  const fs::path program = Scratch() / "fake-door";
  ASSERT_TRUE(Shell(Quoted(LINTEL_CXX) + " " +
                        Quoted(LINTEL_INSTALL_TESTS "/fake_door_program.cc") + " -o " +
                        Quoted(program) + " $(" + env + "pkg-config --cflags --libs lintel)",
                    Scratch() / "compile.log"));
  EXPECT_TRUE(Shell(Quoted(program), Scratch() / "run.log"));
}

}  // namespace
}  // namespace e2e
