// The launcher scripts of the BBS set-ups in examples/bbs run as their
// packages run them: the ENiGMA½ socket launcher with the port the BBS
// listens on, and the Magicka/Talisman launcher with a node number and a
// socket, started from another folder. Each time the door must run in its
// own folder with that node's configuration and reach the caller.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kSetups = fs::path(LINTEL_SOURCE_DIR) / "examples" / "bbs";

// A door folder with the example node's plea files and DOOR<node>.CFG
// naming the drop file in a node folder beside it.
struct DoorFolder {
  fs::path root, door, node;
  DoorFolder(const std::string& name, int nodeNumber, const std::string& dropName,
             const std::string& dropBytes) {
    root = MakeNodeDir(name);
    door = root / "doors" / "beckon";
    node = root / ("node" + std::to_string(nodeNumber));
    fs::create_directories(door);
    fs::create_directories(node);
    WriteFile(door / "BECK!.SYS", "0\n");
    WriteFile(door / "BECK!.SPE", "");
    WriteFile(door / "BECK!.USR", "0\r\n");
    WriteFile(door / ("DOOR" + std::to_string(nodeNumber) + ".CFG"),
              (node / dropName).string() + "\nTest BBS\nSam\nSysop\n");
    WriteFile(node / dropName, dropBytes);
  }
  ~DoorFolder() { fs::remove_all(root); }
  DoorFolder(const DoorFolder&) = delete;
  DoorFolder& operator=(const DoorFolder&) = delete;
};

std::string LfOnly(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

// ENiGMA½'s side of socket mode: a loopback port the door connects to.
struct SocketServer {
  int fd = -1;
  int port = 0;
  SocketServer() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, 1) != 0) return;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~SocketServer() { close(fd); }
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;
  // The door's connection, or -1 when none came within ms.
  int Accept(int ms) const {
    pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
    if (poll(&p, 1, ms) <= 0) return -1;
    return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
};

// Plays the caller on a socket until the screen holds text or ms passes,
// answering the door's cursor-position probe as a terminal does.
bool CallerSees(int fd, VirtualTerminal& terminal, const std::string& text, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (terminal.Text().find(text) != std::string::npos) return true;
    pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    terminal.Feed(std::string(buf, static_cast<size_t>(n)));
    std::string reply = terminal.TakeOutput();
    if (!reply.empty() && write(fd, reply.data(), reply.size()) < 0) break;
  }
  return terminal.Text().find(text) != std::string::npos;
}

TEST(BbsSetups, EnigmaSocketLauncherConnectsBackToThePortInItsArguments) {
  DoorFolder folder("enigma", 1, "DOOR.SYS", DoorSys("JOHN DOE", "57600"));
  SocketServer server;
  ASSERT_GT(server.port, 0);
  DoorRun run;
  run.program = kSetups / "enigma" / "beckon-socket.sh";
  run.nodeDir = folder.door;  // ENiGMA½'s cwd
  run.args = {std::to_string(server.port), "DOOR1.CFG"};
  run.env = {{"BECKON", BeckonBinary().string()}, {"LINTEL_TEST_NO_PAUSES", "1"}};
  DoorProcess door(run);
  int caller = server.Accept(5000);
  ASSERT_GE(caller, 0) << "the door did not connect to the port";
  VirtualTerminal terminal;
  EXPECT_TRUE(CallerSees(caller, terminal, "this door 1 time(s) so far.", 8000)) << terminal.Text();
  ASSERT_EQ(write(caller, "\r", 1), 1);
  EXPECT_EQ(door.Wait(5000), 0);
  close(caller);
  EXPECT_EQ(ReadFile(folder.door / "BECK!.USR"), "1\r\n\"JOHN DOE\",1\r\n");
  EXPECT_TRUE(door.Caller().Text().find("Loading") == std::string::npos)
      << "nothing of the call belongs on the door's own pseudo-terminal";
}

TEST(BbsSetups, MagickaLauncherRunsTheNodesConfigurationInTheDoorsFolder) {
  // Magicka and Talisman write the drop file in lower case with LF line ends.
  DoorFolder folder("magicka", 2, "door.sys", LfOnly(DoorSys("JANE ROE", "38400")));
  fs::copy_file(kSetups / "magicka-talisman" / "beckon-node.sh", folder.door / "beckon-node.sh");
  DoorRun run;
  run.program = folder.door / "beckon-node.sh";
  run.nodeDir = folder.node;  // the BBS's own folder, not the door's
  run.args = {"2", "5"};      // node number and socket, as the BBS passes them
  run.env = {{"BECKON", BeckonBinary().string()},
             {"LINTEL_CONSOLE", "none"},
             {"LINTEL_TEST_NO_PAUSES", "1"}};
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("this door 1 time(s) so far.", 8000)) << door.Caller().Text();
  door.Send("\r");
  EXPECT_EQ(door.Wait(5000), 0);
  EXPECT_EQ(ReadFile(folder.door / "BECK!.USR"), "1\r\n\"JANE ROE\",1\r\n");
  EXPECT_FALSE(fs::exists(folder.node / "BECK!.USR"));
  EXPECT_FALSE(fs::exists(folder.door / "LINTEL.ERR"));
}

}  // namespace
}  // namespace e2e
