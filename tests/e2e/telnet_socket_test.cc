// A socket handed to the door the way Linux BBS software does it: DOOR32.SYS
// names the descriptor, the socket carries raw telnet, and the caller's
// telnet client negotiates while the door runs.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Plays a caller on one end of a socket pair while the real door, run in a forked child, holds the
// other end under the number written in DOOR32.SYS. Bytes from the door pass through a small
// telnet parser, which sets commands aside and feeds the rest to a virtual terminal whose replies
// go back on the same socket. The test waits for the greeting, presses Enter and then looks at the
// exit status and the caller count.
constexpr unsigned char IAC = 255, SB = 250, SE = 240, WILL = 251;

// The client's side of telnet: commands are taken out, data goes to the terminal.
class TelnetClient {
 public:
  explicit TelnetClient(int fd) : fd_(fd) {}
  // The state outlives the call, so a command cut in two by a read carries on with the next piece.
  // A byte is recorded before the switch moves the state on; that is how the closing SE or an
  // option byte still lands in commands_.
  void Feed(const std::string& bytes) {
    std::string data;
    for (unsigned char c : bytes) {
      commands_ += state_ != kData || c == IAC ? std::string(1, static_cast<char>(c)) : "";
      switch (state_) {
        case kData:
          if (c == IAC) {
            state_ = kCommand;
          } else {
            data += static_cast<char>(c);
          }
          break;
        case kCommand:
          if (c == IAC) {
            // A doubled 255 is one data byte of 255, not a command.
            data += static_cast<char>(c);
            state_ = kData;
          } else if (c == SB) {
            state_ = kSub;
          } else {
            // Codes 251 to 254 carry an option byte: in 255 251 1 the 1 is taken by kOption and
            // kept off the terminal. Lower codes end here.
            state_ = c >= WILL ? kOption : kData;
          }
          break;
        case kOption: state_ = kData; break;
        case kSub:
          if (c == IAC) state_ = kSubIac;
          break;
        // A 255 inside a subnegotiation closes it only when SE follows; a doubled one goes back to
        // kSub.
        case kSubIac: state_ = c == SE ? kData : kSub; break;
      }
    }
    term_.Feed(data);
    std::string reply = term_.TakeOutput();
    if (!reply.empty()) Send(reply);
  }
  void Send(const std::string& bytes) {
    if (write(fd_, bytes.data(), bytes.size()) < 0) ADD_FAILURE() << "send";
  }
  bool Pump(const std::string& until, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (term_.Text().find(until) != std::string::npos) return true;
      struct pollfd p {
        fd_, POLLIN, 0
      };
      // The short poll lets the deadline be checked on a silent line.
      if (poll(&p, 1, 50) > 0) {
        char buf[4096];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) break;
        Feed(std::string(buf, static_cast<size_t>(n)));
      }
    }
    return term_.Text().find(until) != std::string::npos;
  }
  const std::string& Commands() const { return commands_; }
  std::string Text() const { return term_.Text(); }

 private:
  enum State { kData, kCommand, kOption, kSub, kSubIac } state_ = kData;
  int fd_;
  std::string commands_;
  VirtualTerminal term_;
};

TEST(TelnetSocket, Door32SysSocketWithTelnetNegotiation) {
  fs::path node = MakeNodeDir("telnet");
  WriteFile(node / "DOOR.CFG", "DOOR32.SYS\r\nTelnet BBS\r\nSam\r\nSysop\r\n");
  WriteFile(node / "BECK!.SYS", "0\r\n");
  WriteFile(node / "BECK!.SPE", "");
  WriteFile(node / "BECK!.USR", "0\r\n");
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  // The door inherits the socket under the number the drop file gives.
  WriteFile(node / "DOOR32.SYS", "2\n" + std::to_string(sv[1]) +
                                     "\n38400\nSome BBS 1.0\n7\nJOHN DOE\nJOHNNY\n100\n60\n1\n3\n");
  pid_t pid = fork();
  if (pid == 0) {
    // Each process drops the end it does not use, so that the parent's read can see end of file
    // once the door is gone.
    close(sv[0]);
    if (chdir(node.c_str()) != 0) _exit(120);
    setenv("LINTEL_CONSOLE", "none", 1);
    setenv("LINTEL_TEST_NO_PAUSES", "1", 1);
    std::string bin = BeckonBinary().string();
    execl(bin.c_str(), bin.c_str(), "DOOR.CFG", static_cast<char*>(nullptr));
    _exit(121);
  }
  close(sv[1]);
  TelnetClient client(sv[0]);
  // A client's opening noise: options the door refuses, a window size.
  client.Send(std::string("\xff\xfd\x18\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0", 15));
  ASSERT_TRUE(client.Pump("JOHN DOE you have played", 8000)) << client.Text();
  EXPECT_NE(client.Commands().find(std::string("\xff\xfb\x01", 3)), std::string::npos)
      << "the door offers to echo";
  // The length is given because the NUL after the carriage return would otherwise end the string.
  client.Send(std::string("\r\0", 2));
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) client.Pump("", 50);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile(node / "BECK!.USR"), "1\r\n\"JOHN DOE\",1\r\n");
  close(sv[0]);
  fs::remove_all(node);
}

}  // namespace
}  // namespace e2e
