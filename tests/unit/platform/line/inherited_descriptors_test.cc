// The note of the descriptors the door started with: each case runs in a
// forked child, as the note is the process's own, and reports by its exit
// code. A descriptor opened after the note is the door's own and is never
// taken for the line, whatever it is.
#include "platform/line/inherited_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/fakes/fake_dos.h"
#include "platform/line/serial_line.h"

namespace lintel::platform {
namespace {

// Runs body in a child; its return value is the child's exit code.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// 0 when the line on fd opens, 1 when refused with why in the detail, 2 otherwise.
int Opens(int fd, const std::string& why) {
  FakeDos dos;
  dos.env["LINTEL_COM1"] = "fd:" + std::to_string(fd);
  SystemSerialPort port(dos);
  const OpenResult r = port.Open(1, 0, 8, 0, 0, 2);
  if (r.ok()) return 0;
  return r.errNumber == 68 && r.detail.find(why) != std::string::npos ? 1 : 2;
}

TEST(InheritedDescriptors, OnlyWhatWasPassedAtTheStartBecomesTheLine) {
  EXPECT_EQ(InChild([] {
              int passed[2], pipeFds[2];
              if (socketpair(AF_UNIX, SOCK_STREAM, 0, passed) != 0 || pipe(pipeFds) != 0) return 3;
              NoteInheritedDescriptors();
              int own[2];
              if (socketpair(AF_UNIX, SOCK_STREAM, 0, own) != 0) return 3;
              if (InheritedDescriptor(passed[0]) != Inherited::Usable) return 4;
              if (InheritedDescriptor(pipeFds[0]) != Inherited::Unusable) return 5;
              if (InheritedDescriptor(own[0]) != Inherited::NotPassed) return 6;
              if (Opens(passed[0], "") != 0) return 7;
              if (Opens(pipeFds[0], "is neither a socket nor a tty") != 1) return 8;
              if (Opens(own[0], "was not passed by the BBS (is it close-on-exec?)") != 1) return 9;
              // A number closed since the start is not the BBS's any more
              // once the door has reused it for a file of its own.
              close(passed[1]);
              const int reused = open("/dev/null", O_RDONLY);
              if (reused != passed[1]) return 10;
              if (Opens(reused, "") == 0) return 11;
              return 0;
            }),
            0);
}

}  // namespace
}  // namespace lintel::platform
