// The sysop's shell (F5) on the real binary: the program that COMSPEC names
// records its own open descriptors, which must be the sysop's terminal on
// 0, 1 and 2 and nothing else, whether the caller is on the door's stdio or
// on a descriptor the BBS handed over. The caller sees the texts before and
// after, never the shell's output.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/support/case_name.h"
#include "tests/support/door_process.h"

namespace e2e {
namespace {

using casename::CaseName;
using casename::PrintTo;

namespace fs = std::filesystem;

std::map<int, std::string> ReadReport(const fs::path& path) {
  std::map<int, std::string> fds;
  std::istringstream in(ReadFile(path));
  int fd;
  std::string target;
  while (in >> fd >> target) fds[fd] = target;
  return fds;
}

struct ShellCase {
  const char* name;
  bool callerOnDescriptor;  // the caller's pty is inherited as fd:N, not the door's stdio
};

void PrintTo(const ShellCase& c, std::ostream* os) { *os << c.name; }

class SysopShell : public ::testing::TestWithParam<ShellCase> {};

TEST_P(SysopShell, GetsTheSysopsTerminalAndNoOtherDescriptor) {
  TestNode node(std::string("shell-") + GetParam().name);
  PtyCaller inherited;  // the caller, when the BBS hands its line over as a descriptor
  DoorRun run = node.Run();
  run.env.erase("LINTEL_CONSOLE");
  run.sysopPty = true;
  run.env["COMSPEC"] = std::string(LINTEL_BINARY_DIR) + "/tests/fd_report";
  run.env["FD_REPORT"] = (node.dir / "fds.txt").string();
  if (GetParam().callerOnDescriptor) {
    run.env["LINTEL_COM1"] = "fd:" + std::to_string(inherited.SlaveFd());
  }
  DoorProcess door(run);
  const std::string callerPty =
      GetParam().callerOnDescriptor ? inherited.Path() : door.CallerPtyName();
  // Both callers are pumped, so that either one answers the probe.
  auto callerSees = [&](const std::string& text, int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
      inherited.Pump(50);
      door.Pump(50);
      const std::string shown =
          GetParam().callerOnDescriptor ? inherited.Text() : door.Caller().Text();
      if (shown.find(text) != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_TRUE(callerSees("time(s) so far.", 8000));
  ASSERT_TRUE(door.WaitForSysopText("HOME=Help", 3000)) << door.Sysop().Text();

  door.SendSysop("\x1b[15~");  // F5
  ASSERT_TRUE(callerSees("I'm back. Thanks for waiting!", 5000));
  const std::string callerBytes =
      GetParam().callerOnDescriptor ? inherited.Bytes() : door.CallerBytes();
  EXPECT_NE(callerBytes.find("Sysop has exited to DOS ..."), std::string::npos);
  EXPECT_EQ(callerBytes.find("descriptors recorded"), std::string::npos)
      << "the shell's output reached the caller";

  const std::map<int, std::string> fds = ReadReport(node.dir / "fds.txt");
  std::string all;
  for (const auto& [fd, target] : fds) all += std::to_string(fd) + " " + target + "\n";
  ASSERT_EQ(fds.size(), 3u) << "the shell inherited other descriptors:\n" << all;
  for (int fd : {0, 1, 2}) {
    ASSERT_EQ(fds.count(fd), 1u) << all;
    EXPECT_EQ(fds.at(fd), door.SysopPtyName()) << "descriptor " << fd << ":\n" << all;
    EXPECT_NE(fds.at(fd), callerPty) << all;
  }

  if (GetParam().callerOnDescriptor) {
    inherited.Type("\r");
  } else {
    door.Send("\r");
  }
  for (int i = 0; i < 50 && !door.Exited(); ++i) inherited.Pump(100);
  EXPECT_EQ(door.Wait(3000), 0);
}

INSTANTIATE_TEST_SUITE_P(Callers, SysopShell,
                         ::testing::Values(ShellCase{"CallerOnStdio", false},
                                           ShellCase{"CallerOnAnInheritedDescriptor", true}),
                         CaseName);

}  // namespace
}  // namespace e2e
