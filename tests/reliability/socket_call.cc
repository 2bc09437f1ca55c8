// The socket call: fork, the descriptors put in place, exec of the real
// binary; the caller's side reads, writes and watches the process.
#include "tests/reliability/socket_call.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

// Starts the door with one end of a Unix stream socket pair as descriptor 3 and plays the caller
// on the other end. Read gathers output in received_ and answers a cursor-position request through
// Send, which repeats Offer until the bytes are gone or time runs out. HangUp closes the socket
// but leaves the child running, so Wait can still collect its exit code.
constexpr uid_t kNobody = 65534;

}  // namespace

SocketCall::SocketCall(const SocketCallSetup& setup) {
  static int serial = 0;
  stderrFile_ = std::filesystem::temp_directory_path() /
                ("beckon-stderr-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return;
  if (setup.doorSendBuffer > 0) {
    setsockopt(sv[1], SOL_SOCKET, SO_SNDBUF, &setup.doorSendBuffer, sizeof setup.doorSendBuffer);
  }
  const int errFd = open(stderrFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || errFd < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(errFd, 2) < 0 ||
        dup2(sv[1], 3) < 0) {
      _exit(120);
    }
    // Together with the dup2 onto 3 this drops the child's copy of sv[0]; if the door kept one,
    // HangUp would not give it end of file.
    for (int fd = 4; fd < 256; ++fd) close(fd);
    if (chdir(setup.nodeDir.c_str()) != 0) _exit(120);
    setenv("LINTEL_COM1", "fd:3", 1);
    setenv("LINTEL_CONSOLE", "none", 1);
    setenv("LINTEL_TEST_NO_PAUSES", "1", 1);
    // Set last, so a test can override the three defaults above.
    for (const auto& [k, v] : setup.env) setenv(k.c_str(), v.c_str(), 1);
    const uid_t user = setup.runAs != 0 ? setup.runAs : setup.withoutRoot ? kNobody : 0;
    if (user != 0 && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) {
      _exit(122);
    }
    const std::string bin = BeckonBinary().string();
    execl(bin.c_str(), bin.c_str(), "DOOR.CFG", static_cast<char*>(nullptr));
    _exit(121);
  }
  child_ = ChildProcess(pid);
  if (errFd >= 0) close(errFd);
  // With this copy open, the read in Read would not return 0 after the door exits.
  close(sv[1]);
  fd_ = sv[0];
  fcntl(fd_, F_SETFL, O_NONBLOCK);
}

SocketCall::~SocketCall() {
  child_.Kill();
  if (fd_ >= 0) close(fd_);
  std::filesystem::remove(stderrFile_);
}

bool SocketCall::Read(int ms, const std::string& until) {
  const int64_t end = NowMs() + ms;
  for (;;) {
    // Tested before the deadline, so bytes from an earlier Read count even with ms at 0.
    if (!until.empty() && received_.find(until) != std::string::npos) return true;
    const int64_t left = end - NowMs();
    if (fd_ < 0 || left <= 0) return false;
    pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
    if (poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 50))) <= 0) continue;
    char buf[65536];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
    if (n < 0) continue;
    received_.append(buf, static_cast<size_t>(n));
    // Searches everything received, as the request may be split over two reads; the flag limits
    // the reply to one.
    if (!probeAnswered_ && received_.find("\x1b[6n") != std::string::npos) {
      probeAnswered_ = true;
      Send("\x1b[1;1R");
    }
  }
}

size_t SocketCall::Offer(std::string_view bytes) {
  if (fd_ < 0) return 0;
  // MSG_NOSIGNAL turns a write to a closed peer into an error, where SIGPIPE would end the test.
  const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

void SocketCall::Send(std::string_view bytes) {
  const int64_t end = NowMs() + 5000;
  while (!bytes.empty() && fd_ >= 0 && NowMs() < end) {
    bytes.remove_prefix(Offer(bytes));
    pollfd p{.fd = fd_, .events = POLLOUT, .revents = 0};
    if (!bytes.empty()) poll(&p, 1, 50);
  }
}

void SocketCall::HangUp() {
  if (fd_ >= 0) close(fd_);
  // Makes later reads and writes return at once and keeps the destructor from closing a reused
  // number.
  fd_ = -1;
}

void SocketCall::Signal(int sig) { child_.Signal(sig); }

int SocketCall::Wait(int ms) {
  const int64_t end = NowMs() + ms;
  while (!child_.Exited()) {
    if (NowMs() >= end) {
      child_.Kill();
      break;
    }
    usleep(5000);
  }
  return child_.Code();
}

long SocketCall::Proc(const std::string& file, const std::string& field) const {
  std::ifstream in("/proc/" + std::to_string(child_.pid()) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    // The colon stops a name from matching a longer one; for "VmHWM: 5120 kB" strtol skips the
    // blanks and gives 5120.
    if (line.rfind(field + ":", 0) == 0) {
      return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
  }
  return -1;
}

std::string SocketCall::Diagnostics() const { return ReadFile(stderrFile_); }

}  // namespace e2e
