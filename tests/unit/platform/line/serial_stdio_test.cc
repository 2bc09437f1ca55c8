// The line as the door's stdio: each case runs the driver in a forked child
// whose descriptors 0 and 1 are a pty slave or pipes, so the test runner's
// own stdio is never touched. The test plays the caller; the child reports
// by its exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/fakes/fake_dos.h"
#include "platform/line/serial_line.h"
#include "tests/support/serial_test_support.h"

namespace lintel::platform {
namespace {

using namespace lintel::platform::testing;

// A child running body with stdin and stdout replaced.
class Child {
 public:
  Child(int in, int out, std::initializer_list<int> closeInChild,
        const std::function<int()>& body) {
    pid_ = fork();
    if (pid_ != 0) return;
    alarm(20);  // a hung child fails the test instead of hanging it
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(100);
    for (int fd : closeInChild) close(fd);
    _exit(body());
  }
  // The exit code, or minus the signal that ended the child.
  int Finish() {
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
};

// Waits on the driver's descriptor until count bytes came.
std::string ReceiveFromLine(SystemSerialPort& port, size_t count) {
  std::string got;
  while (got.size() < count) {
    if (!port.HasBufferedInput() && (!Readable(port.WaitFd()) || port.InputWaiting() == 0)) break;
    got.push_back(static_cast<char>(port.ReadByte()));
  }
  return got;
}

bool SameFile(int a, int b) {
  struct stat sa {
  }, sb{};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

const std::string kFromCaller("a\0b\n", 4);

// Opens stdio, says READY, echoes what the caller sends back with "got:".
int EchoOnce(SystemSerialPort& port) {
  if (!port.Open(1, 0, 8, 0, 0, 2).ok()) return 1;
  // The wait is on the caller's file, through a description of the door's own.
  if (!SameFile(port.WaitFd(), 0)) return 2;
  port.Send("READY");
  std::string got = ReceiveFromLine(port, kFromCaller.size());
  port.Send("got:" + got);
  return got == kFromCaller ? 0 : 3;
}

TEST(SerialStdio, CookedPtyIsRawWhileOpenAndCookedAgainAfterClose) {
  Pty pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave.fd, &before), 0);
  ASSERT_FALSE(IsRaw(before));

  Child child(pty.slave.fd, pty.slave.fd, {pty.master.fd}, [&] {
    FakeDos dos;  // LINTEL_COM1 unset: stdio
    SystemSerialPort port(dos);
    if (int code = EchoOnce(port); code != 0) return code;
    if (ReceiveFromLine(port, 1) != "c") return 4;  // the caller's go-ahead
    port.Close();
    port.Send("after close");  // a closed port sends nothing
    write(1, "CLOSED", 6);
    return 0;
  });

  EXPECT_EQ(ReadFor(pty.master.fd, 5), "READY");
  termios during{};
  ASSERT_EQ(tcgetattr(pty.slave.fd, &during), 0);
  EXPECT_TRUE(IsRaw(during));
  ASSERT_TRUE(WriteAll(pty.master.fd, kFromCaller));
  // Raw: no echo, and the LF comes back as it went.
  EXPECT_EQ(ReadFor(pty.master.fd, 4 + kFromCaller.size()), "got:" + kFromCaller);
  ASSERT_TRUE(WriteAll(pty.master.fd, "c"));
  EXPECT_EQ(ReadFor(pty.master.fd, 6), "CLOSED");
  EXPECT_EQ(child.Finish(), 0);
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave.fd, &after), 0);
  EXPECT_TRUE(SameTermios(before, after));
}

TEST(SerialStdio, PtyHangUpIsNoticed) {
  Pty pty;
  Child child(pty.slave.fd, pty.slave.fd, {pty.master.fd}, [&] {
    FakeDos dos;
    CarrierLossEvent event{.armed = true};
    SystemSerialPort port(dos);
    port.SetCarrierEvent(&event);
    if (!port.Open(1, 0, 8, 0, 0, 2).ok()) return 1;
    port.Send("READY");
    if (!Readable(port.WaitFd())) return 2;
    if (port.NoCarrier() != 1) return 3;
    port.Send("into the void");
    return event.pending ? 0 : 4;
  });
  EXPECT_EQ(ReadFor(pty.master.fd, 5), "READY");
  pty.master.Reset();
  pty.slave.Reset();
  EXPECT_EQ(child.Finish(), 0);
}

struct Pipes {
  Fd toDoorRead, toDoorWrite, fromDoorRead, fromDoorWrite;
  Pipes() {
    int a[2], b[2];
    if (pipe(a) == 0 && pipe(b) == 0) {
      toDoorRead = Fd(a[0]);
      toDoorWrite = Fd(a[1]);
      fromDoorRead = Fd(b[0]);
      fromDoorWrite = Fd(b[1]);
    }
  }
};

TEST(SerialStdio, PipesCarryBytesAndEndOfInputIsAHangUp) {
  Pipes p;
  Child child(p.toDoorRead.fd, p.fromDoorWrite.fd, {p.toDoorWrite.fd, p.fromDoorRead.fd}, [&] {
    FakeDos dos;
    dos.env["LINTEL_COM1"] = "stdio";
    CarrierLossEvent event{.armed = true};
    SystemSerialPort port(dos);
    port.SetCarrierEvent(&event);
    if (int code = EchoOnce(port); code != 0) return code;
    if (!Readable(port.WaitFd())) return 4;
    if (port.NoCarrier() != 1) return 5;
    if (port.InputWaiting() != 0 || !event.pending) return 6;
    return 0;
  });
  p.toDoorRead.Reset();
  p.fromDoorWrite.Reset();
  EXPECT_EQ(ReadFor(p.fromDoorRead.fd, 5), "READY");
  ASSERT_TRUE(WriteAll(p.toDoorWrite.fd, kFromCaller));
  EXPECT_EQ(ReadFor(p.fromDoorRead.fd, 4 + kFromCaller.size()), "got:" + kFromCaller);
  p.toDoorWrite.Reset();
  EXPECT_EQ(child.Finish(), 0);
}

// A drop file naming a descriptor the door was not given (a handle from
// another system): the caller is on stdio, as a Linux BBS puts it, without telnet.
TEST(SerialStdio, DropFileDescriptorTheDoorLacksFallsBackToStdio) {
  Pipes p;
  Child child(p.toDoorRead.fd, p.fromDoorWrite.fd, {p.toDoorWrite.fd, p.fromDoorRead.fd}, [&] {
    FakeDos dos;  // no line setting: the drop file's word stands
    SystemSerialPort port(dos);
    port.SetDefaults({.line = "fd:987", .telnet = true, .charset = ""});
    return EchoOnce(port);
  });
  p.toDoorRead.Reset();
  p.fromDoorWrite.Reset();
  EXPECT_EQ(ReadFor(p.fromDoorRead.fd, 5), "READY") << "no telnet offer in front";
  ASSERT_TRUE(WriteAll(p.toDoorWrite.fd, kFromCaller));
  EXPECT_EQ(ReadFor(p.fromDoorRead.fd, 4 + kFromCaller.size()), "got:" + kFromCaller);
  EXPECT_EQ(child.Finish(), 0);
}

// With SIGPIPE at its default, a write to a pipe nobody reads must still
// only raise the event.
TEST(SerialStdio, WriteToAPipeWithoutReaderRaisesTheEventAndNoSignal) {
  Pipes p;
  p.fromDoorRead.Reset();
  Child child(p.toDoorRead.fd, p.fromDoorWrite.fd, {p.toDoorWrite.fd}, [&] {
    signal(SIGPIPE, SIG_DFL);
    FakeDos dos;
    CarrierLossEvent event{.armed = true};
    SystemSerialPort port(dos);
    port.SetCarrierEvent(&event);
    if (!port.Open(1, 0, 8, 0, 0, 2).ok()) return 1;
    port.Send("hello");
    if (!event.pending) return 2;
    return port.NoCarrier() == 1 ? 0 : 3;
  });
  EXPECT_EQ(child.Finish(), 0);
}

// The caller's output pipe is full and nobody reads it; closing the input
// is the hang-up that must end the blocked send.
TEST(SerialStdio, EndOfInputEndsABlockedSend) {
  Pipes p;
  Child child(p.toDoorRead.fd, p.fromDoorWrite.fd, {p.toDoorWrite.fd, p.fromDoorRead.fd}, [&] {
    FakeDos dos;
    CarrierLossEvent event{.armed = true};
    SystemSerialPort port(dos);
    port.SetCarrierEvent(&event);
    if (!port.Open(1, 0, 8, 0, 0, 2).ok()) return 1;
    port.Send(std::string(1024 * 1024, 'x'));
    return event.pending && port.NoCarrier() == 1 ? 0 : 2;
  });
  p.toDoorRead.Reset();
  p.fromDoorWrite.Reset();
  int capacity = fcntl(p.fromDoorRead.fd, F_GETPIPE_SZ);
  int held = 0;
  for (int tries = 0; tries < 500 && held < capacity; ++tries) {
    usleep(10000);
    ioctl(p.fromDoorRead.fd, FIONREAD, &held);
  }
  EXPECT_EQ(held, capacity);
  p.toDoorWrite.Reset();
  EXPECT_EQ(child.Finish(), 0);
}

TEST(SerialStdio, ClosedStandardInputIsAnError) {
  Pipes p;
  Child child(p.toDoorRead.fd, p.fromDoorWrite.fd, {}, [&] {
    close(0);
    FakeDos dos;
    SystemSerialPort port(dos);
    OpenResult r = port.Open(1, 0, 8, 0, 0, 2);
    bool named = r.detail.find("LINTEL_COM1=stdio") != std::string::npos;
    return r.errNumber == 68 && named && !port.IsOpen() ? 0 : 1;
  });
  EXPECT_EQ(child.Finish(), 0);
}

}  // namespace
}  // namespace lintel::platform
