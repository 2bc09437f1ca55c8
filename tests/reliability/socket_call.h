// A call on a socket, for the tests that need the line apart from the
// door's stdio: the door inherits one end of a socket pair as its line
// (LINTEL_COM1=fd:3), has /dev/null as descriptors 0 and 1 and its standard
// error in a file, so a test reads the diagnostics; the test is the caller
// on the other end and answers the ANSI probe.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "tests/support/child_process.h"

namespace e2e {

struct SocketCallSetup {
  std::filesystem::path nodeDir;
  // Settings beside the line's, LINTEL_CONSOLE=none and LINTEL_TEST_NO_PAUSES=1.
  std::map<std::string, std::string> env;
  // SO_SNDBUF of the door's end (0: the system's default).
  int doorSendBuffer = 0;
  // When the test runs as root, the door runs as nobody, so that file and
  // directory permissions hold for it.
  bool withoutRoot = false;
  // When the test runs as root, the door runs as this user (and the group of
  // the same number) instead; 0: as the test, or as nobody (withoutRoot).
  uid_t runAs = 0;
};

class SocketCall {
 public:
  explicit SocketCall(const SocketCallSetup& setup);
  ~SocketCall();
  SocketCall(const SocketCall&) = delete;
  SocketCall& operator=(const SocketCall&) = delete;

  // Reads what the door sends for up to ms, answering its ANSI probe; ends
  // early once the bytes hold `until` (when given) or the door's end closed.
  bool Read(int ms, const std::string& until = "");
  // Writes as much of bytes as the line takes without waiting; how much.
  size_t Offer(std::string_view bytes);
  void Send(std::string_view bytes);
  // The caller hangs up: the test's end of the socket is closed.
  void HangUp();
  void Signal(int sig);
  // The exit code, or -1 when the door had to be killed after ms.
  int Wait(int ms);

  // A field of /proc/PID/<file> as a number: Proc("status", "VmHWM") in kB,
  // Proc("status", "voluntary_ctxt_switches"), Proc("io", "rchar"); -1 if absent.
  long Proc(const std::string& file, const std::string& field) const;
  const std::string& Received() const { return received_; }
  std::string Diagnostics() const;
  pid_t pid() const { return child_.pid(); }
  int fd() const { return fd_; }

 private:
  ChildProcess child_;
  int fd_ = -1;
  bool probeAnswered_ = false;
  std::string received_;
  std::filesystem::path stderrFile_;
};

}  // namespace e2e
