// The line driver over real lines in this process: a pty slave opened by
// path, a pty slave and a socket given as fd:N, and a TCP connection.
#include "platform/line/serial_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/fakes/fake_dos.h"
#include "platform/os/signals.h"
#include "tests/support/case_name.h"
#include "tests/support/serial_test_support.h"

namespace lintel::platform {
namespace {

using casename::CaseName;
using casename::PrintTo;

using namespace lintel::platform::testing;

// One kind of line: the setting that names it and the far end's descriptor.
struct FarEnd {
  // SetUp puts this value into LINTEL_COM2 before Open, so it must already name a line the driver
  // can reach.
  std::string setting;
  Fd far;
  // SetUp runs this once, after Open has succeeded. The default does nothing, for lines whose far
  // end exists from the start.
  std::function<void(FarEnd&)> afterOpen = [](FarEnd&) {};  // e.g. accept the TCP connection
  std::shared_ptr<void> keep;                               // what must live as long as the line
  void HangUp() { far.Reset(); }
};

// Fills the fields by name so that afterOpen keeps its do-nothing default. The descriptor is moved
// in, which leaves far as its one owner and lets HangUp really close the far end.
FarEnd Make(std::string setting, Fd far, std::shared_ptr<void> keep) {
  FarEnd f;
  f.setting = std::move(setting);
  f.far = std::move(far);
  f.keep = std::move(keep);
  return f;
}

// The test's own slave is closed first, so the driver has to open the terminal by its name. The
// master moves into far; the rest of the Pty stays alive through keep.
FarEnd PtyByPath() {
  auto pty = std::make_shared<Pty>();
  pty->slave.Reset();
  return Make(pty->slaveName, std::move(pty->master), pty);
}

// Here the slave stays open, held by keep, because the setting carries only its number. Closing it
// before Open would leave the driver with a number that names nothing.
FarEnd PtyByDescriptor() {
  auto pty = std::make_shared<Pty>();
  return Make("fd:" + std::to_string(pty->slave.fd), std::move(pty->master), pty);
}

// As with the pty, keep owns the near socket whose number the driver is given, and far owns the
// other end alone.
FarEnd SocketByDescriptor() {
  auto pair = std::make_shared<SocketPair>();
  return Make("fd:" + std::to_string(pair->near.fd), std::move(pair->far), pair);
}

// The listener must exist before the setting is built, since the port number comes from it. The
// far end starts empty: there is no connection to accept until the driver's Open has made one.
FarEnd TcpConnection() {
  auto listener = std::make_shared<Listener>();
  FarEnd f = Make("tcp:127.0.0.1:" + std::to_string(listener->port), Fd(), listener);
  // The line to fill in is passed as self and not captured, because f leaves this function and
  // ends up in the fixture's own FarEnd. The listener is captured by shared pointer, so it is
  // still there when this runs.
  f.afterOpen = [listener](FarEnd& self) { self.far = listener->Accept(); };
  return f;
}

// Holds a function and not a finished FarEnd, so that descriptors are made afresh in SetUp for
// each test and none are opened while the table is built.
struct LineCase {
  const char* label;
  FarEnd (*make)();
};

const LineCase kLines[] = {
    {"PtyByPath", PtyByPath},
    {"PtyByDescriptor", PtyByDescriptor},
    {"SocketByDescriptor", SocketByDescriptor},
    {"Tcp", TcpConnection},
};

class SerialLineTest : public ::testing::TestWithParam<LineCase> {
 protected:
  // The order matters: the setting is in place before Open reads it, the event is armed before the
  // line can be lost, and afterOpen accepts the connection that Open made. The last check stops
  // the test if there is no far end to talk through.
  void SetUp() override {
    end_ = std::make_unique<FarEnd>(GetParam().make());
    dos_.env["LINTEL_COM2"] = end_->setting;
    event_.armed = true;
    port_.SetCarrierEvent(&event_);
    OpenResult r = port_.Open(2, 0, 8, 0, 0, 2);
    ASSERT_TRUE(r.ok()) << r.detail;
    end_->afterOpen(*end_);
    ASSERT_GE(end_->far.fd, 0);
  }

  // Waits as the door does, on WaitFd, until a byte is buffered.
  bool AwaitInput() { return Readable(port_.WaitFd()) && port_.InputWaiting() == 1; }

  // Buffered bytes are taken before any wait, because a byte the driver has already read no longer
  // makes WaitFd readable. The result is shorter than count if the wait gives up or the line ends,
  // so callers compare the whole string.
  std::string ReadAll(size_t count) {
    std::string got;
    while (got.size() < count && (port_.HasBufferedInput() || AwaitInput())) {
      got.push_back(static_cast<char>(port_.ReadByte()));
    }
    return got;
  }

  // dos_ and event_ are declared before port_, which is given both, so they are built before it
  // and destroyed after it.
  FakeDos dos_;
  CarrierLossEvent event_;
  SystemSerialPort port_{dos_};
  std::unique_ptr<FarEnd> end_;
};

// The lengths are given explicitly because both strings hold a NUL, at which a plain literal would
// be cut: 6 bytes come from the caller and 8 go back. The 0xff checks that a high byte is not
// taken for an error or an end.
TEST_P(SerialLineTest, CarriesBytesBothWaysIncludingNul) {
  const std::string fromCaller("a\0b\r\n\xff", 6);
  ASSERT_TRUE(WriteAll(end_->far.fd, fromCaller));
  EXPECT_EQ(ReadAll(fromCaller.size()), fromCaller);
  EXPECT_EQ(port_.ReadByte(), 0);  // none waits: 0, at once

  const std::string toCaller("\x1b[2J\0x\r\n", 8);
  port_.Send(toCaller);
  EXPECT_EQ(ReadFor(end_->far.fd, toCaller.size()), toCaller);
  EXPECT_EQ(port_.NoCarrier(), 0);
  EXPECT_FALSE(event_.pending);
}

TEST_P(SerialLineTest, FlushDiscardsBufferedAndKernelHeldBytes) {
  ASSERT_TRUE(WriteAll(end_->far.fd, "buffered"));
  ASSERT_TRUE(AwaitInput());
  ASSERT_TRUE(WriteAll(end_->far.fd, "in the kernel"));
  // Only waits and reads nothing, so the second text is still in the kernel when FlushInput runs,
  // while the first was taken into the buffer by AwaitInput.
  ASSERT_TRUE(Readable(port_.WaitFd()));
  port_.FlushInput();
  EXPECT_EQ(port_.InputWaiting(), 0);
  EXPECT_FALSE(port_.HasBufferedInput());

  // A byte sent after the flush must be the first one read: nothing old is left in front of it and
  // the line still works.
  ASSERT_TRUE(WriteAll(end_->far.fd, "z"));
  EXPECT_EQ(ReadAll(1), "z");
}

TEST_P(SerialLineTest, HangUpIsNoticedByNoCarrierAndInputWaiting) {
  end_->HangUp();
  ASSERT_TRUE(Readable(port_.WaitFd()));
  // NoCarrier is asked first, while the event is still clear. InputWaiting is the call that raises
  // it, so the other order could not show that NoCarrier leaves it alone.
  EXPECT_EQ(port_.NoCarrier(), 1);
  EXPECT_FALSE(event_.pending);  // NoCarrier only reports
  EXPECT_EQ(port_.InputWaiting(), 0);
  EXPECT_TRUE(event_.pending);
}

TEST_P(SerialLineTest, SendToAGoneFarEndRaisesTheEvent) {
  end_->HangUp();
  ASSERT_TRUE(Readable(port_.WaitFd()));
  port_.Send(std::string(100000, 'x'));
  EXPECT_TRUE(event_.pending);
  EXPECT_EQ(port_.NoCarrier(), 1);
}

// Disarming silences only the event. The loss itself is still known, as NoCarrier shows at the
// end.
TEST_P(SerialLineTest, DisarmedEventIgnoresTheHangUp) {
  event_.armed = false;
  end_->HangUp();
  ASSERT_TRUE(Readable(port_.WaitFd()));
  EXPECT_EQ(port_.InputWaiting(), 0);
  port_.Send("lost");
  EXPECT_FALSE(event_.pending);
  EXPECT_EQ(port_.NoCarrier(), 1);
}

// The reader needs its own thread because Send returns only when the line has taken the text;
// reading after it in the same thread could block for good.
TEST_P(SerialLineTest, BlockedSendResumesWhenThePeerReads) {
  std::string big(512 * 1024, '\0');
  // The pattern repeats every 251 bytes, which divides no power of two, so a lost or doubled block
  // shows. Losing 4096 bytes, for example, shifts the pattern by 80 places.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  std::string got;
  std::thread reader([&] { got = ReadFor(end_->far.fd, big.size()); });
  port_.Send(big);
  reader.join();
  EXPECT_EQ(got.size(), big.size());
  // Compared as a bool so that a failure does not print half a megabyte twice.
  EXPECT_TRUE(got == big);
  EXPECT_FALSE(event_.pending);
}

// The byte is pulled into the driver's buffer before Refresh, so reading it afterwards proves that
// the buffer survives as well as the descriptor.
TEST_P(SerialLineTest, RefreshKeepsTheCall) {
  ASSERT_TRUE(WriteAll(end_->far.fd, "k"));
  ASSERT_TRUE(AwaitInput());
  int fd = port_.WaitFd();
  ASSERT_TRUE(port_.Refresh().ok());
  EXPECT_EQ(port_.WaitFd(), fd);
  EXPECT_EQ(port_.NoCarrier(), 0);
  EXPECT_EQ(port_.ReadByte(), 'k');
  port_.Send("still here");
  EXPECT_EQ(ReadFor(end_->far.fd, 10), "still here");
}

TEST_P(SerialLineTest, CloseStopsEverything) {
  port_.Close();
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_EQ(port_.WaitFd(), -1);
  // The far end goes away only after Close, so the zeros and the quiet event below come from the
  // port being closed and not from a live line.
  end_->HangUp();
  EXPECT_EQ(port_.NoCarrier(), 0);
  EXPECT_EQ(port_.InputWaiting(), 0);
  port_.Send("nothing");
  EXPECT_FALSE(event_.pending);
}

// The caller keeps sending while the door reads and looks at the line
// between its bytes, as the input loop does: the buffer gives back what was
// read, so memory stays flat, and every byte comes in order.
TEST_P(SerialLineTest, EndlessInputReadAsItComesKeepsOrderAndFlatMemory) {
  constexpr size_t kTotal = 4 * 1024 * 1024;
  auto pattern = [](size_t i) { return static_cast<char>(i * 7 % 251); };
  std::thread writer([&] {
    std::string chunk(65536, '\0');
    for (size_t sent = 0; sent < kTotal; sent += chunk.size()) {
      // The pattern follows the offset in the whole stream, not in the chunk: the second chunk
      // starts with pattern(65536), which is 175, so chunks that change places are noticed.
      for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = pattern(sent + i);
      if (!WriteAll(end_->far.fd, chunk)) return;
    }
  });
  const size_t heapBefore = mallinfo2().uordblks;
  // The peak starts at the first reading and can only rise, so the unsigned subtraction at the end
  // cannot wrap.
  size_t heapPeak = heapBefore, got = 0, wrong = 0;
  while (got < kTotal && (port_.HasBufferedInput() || AwaitInput())) {
    // Both sides are compared as char, since pattern values above 127 may be negative there while
    // ReadByte gives a number.
    if (static_cast<char>(port_.ReadByte()) != pattern(got)) ++wrong;
    if (++got % 16 == 0) port_.NoCarrier();
    if (got % 65536 == 0) heapPeak = std::max(heapPeak, mallinfo2().uordblks);
  }
  writer.join();
  EXPECT_EQ(got, kTotal);
  EXPECT_EQ(wrong, 0u);
  // The limit is a quarter of the 4 MiB that passes through, so a buffer that kept what was
  // already read would stand out.
  EXPECT_LT(heapPeak - heapBefore, 1024u * 1024u);
}

INSTANTIATE_TEST_SUITE_P(Lines, SerialLineTest, ::testing::ValuesIn(kLines), CaseName);

// Descriptors the BBS gave the door stay open and keep their flags.
TEST(SerialLine, GivenDescriptorsAreNeverClosed) {
  Pty pty;
  SocketPair pair;
  for (int fd : {pty.slave.fd, pair.near.fd}) {
    FakeDos dos;
    dos.env["LINTEL_COM1"] = "fd:" + std::to_string(fd);
    SystemSerialPort port(dos);
    // File status flags belong to the open description, which the BBS shares. A driver that set
    // O_NONBLOCK here would change it for the BBS too, so the flags are compared while the port is
    // still open.
    int flags = fcntl(fd, F_GETFL);
    ASSERT_TRUE(port.Open(1, 0, 8, 0, 0, 2).ok());
    port.Send("hello");
    EXPECT_EQ(fcntl(fd, F_GETFL), flags);
    port.Close();
    // F_GETFD fails with -1 on a closed descriptor, so a result of 0 or more means the number is
    // still open.
    EXPECT_GE(fcntl(fd, F_GETFD), 0) << "fd " << fd;
  }
}

TEST(SerialLine, CloseGivesBackTheTtySettingsExactly) {
  Pty pty;
  termios odd{};
  ASSERT_EQ(tcgetattr(pty.slave.fd, &odd), 0);
  // An erase character, flow control and a speed are chosen by hand so that a Close which put back
  // some standard settings would not match.
  odd.c_cc[VERASE] = 8;
  odd.c_iflag |= IXON;
  cfsetspeed(&odd, B2400);
  ASSERT_EQ(tcsetattr(pty.slave.fd, TCSANOW, &odd), 0);
  // Read back because tcsetattr may succeed after applying only part of what was asked. The
  // comparison must be with what the terminal really holds.
  ASSERT_EQ(tcgetattr(pty.slave.fd, &odd), 0);

  for (const std::string& setting : {pty.slaveName, "fd:" + std::to_string(pty.slave.fd)}) {
    FakeDos dos;
    dos.env["LINTEL_COM1"] = setting;
    SystemSerialPort port(dos);
    ASSERT_TRUE(port.Open(1, 0, 8, 0, 0, 2).ok()) << setting;
    termios during{};
    // Settings belong to the terminal and not to a descriptor, so the test's own slave shows what
    // the driver did through its separate open of the path.
    ASSERT_EQ(tcgetattr(pty.slave.fd, &during), 0);
    EXPECT_TRUE(IsRaw(during)) << setting;
    port.Close();
    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave.fd, &after), 0);
    EXPECT_TRUE(SameTermios(odd, after)) << setting;
  }
}

// Something else (a shell the sysop ran) put the line back to cooked.
TEST(SerialLine, RefreshMakesTheLineRawAgain) {
  Pty pty;
  termios cooked{};
  ASSERT_EQ(tcgetattr(pty.slave.fd, &cooked), 0);
  for (const std::string& setting : {pty.slaveName, "fd:" + std::to_string(pty.slave.fd)}) {
    FakeDos dos;
    dos.env["LINTEL_COM1"] = setting;
    SystemSerialPort port(dos);
    ASSERT_TRUE(port.Open(1, 0, 8, 0, 0, 2).ok()) << setting;
    // The saved settings serve twice: as the outside change that Refresh must undo, and as the
    // state that Close must leave behind.
    ASSERT_EQ(tcsetattr(pty.slave.fd, TCSANOW, &cooked), 0);
    ASSERT_TRUE(port.Refresh().ok());
    termios now{};
    ASSERT_EQ(tcgetattr(pty.slave.fd, &now), 0);
    EXPECT_TRUE(IsRaw(now)) << setting;
    port.Close();
    ASSERT_EQ(tcgetattr(pty.slave.fd, &now), 0);
    EXPECT_TRUE(SameTermios(cooked, now)) << setting;
  }
}

// The fifth argument of Open is the speed. With 0 the 4800 set beforehand must stay; with 19200 it
// must change.
TEST(SerialLine, DeviceSpeedZeroKeepsTheSpeedAndAGivenOneIsSet) {
  Pty pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave.fd, &before), 0);
  cfsetspeed(&before, B4800);
  ASSERT_EQ(tcsetattr(pty.slave.fd, TCSANOW, &before), 0);
  FakeDos dos;
  dos.env["LINTEL_COM1"] = pty.slaveName;
  SystemSerialPort port(dos);

  ASSERT_TRUE(port.Open(1, 0, 8, 0, 0, 2).ok());
  termios during{};
  ASSERT_EQ(tcgetattr(pty.slave.fd, &during), 0);
  EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B4800));
  // With HUPCL set, the last close of a device drops its modem lines and so ends the call.
  EXPECT_EQ(during.c_cflag & HUPCL, 0u);

  // Opens the same port again without a Close between, which must work and apply the new speed.
  ASSERT_TRUE(port.Open(1, 0, 8, 0, 19200, 2).ok());
  ASSERT_EQ(tcgetattr(pty.slave.fd, &during), 0);
  EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B19200));
  port.Close();
}

// Uses a real TCP connection because TCP_NODELAY exists only there. The option sits on the socket
// the caller of Open owns, so Close must put it back to what it was.
TEST(SerialLine, GivenTcpSocketHasNoDelayWhileOpenOnly) {
  Listener listener;
  Fd client(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(listener.port));
  ASSERT_EQ(connect(client.fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  Fd server = listener.Accept();
  auto noDelay = [&] {
    // Starts at -1 so that a failed getsockopt cannot pass for "off" in the checks against 0.
    int on = -1;
    socklen_t len = sizeof on;
    getsockopt(client.fd, IPPROTO_TCP, TCP_NODELAY, &on, &len);
    return on;
  };
  ASSERT_EQ(noDelay(), 0);

  FakeDos dos;
  dos.env["LINTEL_COM1"] = "fd:" + std::to_string(client.fd);
  SystemSerialPort port(dos);
  ASSERT_TRUE(port.Open(1, 0, 8, 0, 0, 2).ok());
  EXPECT_NE(noDelay(), 0);
  port.Send("x\0y");
  EXPECT_EQ(ReadFor(server.fd, 1), "x");
  port.Close();
  EXPECT_EQ(noDelay(), 0);
}

TEST(SerialLine, PortZeroStaysClosed) {
  FakeDos dos;
  dos.env["LINTEL_COM1"] = "/no/such/device";  // never consulted
  // Armed on purpose: a port that is not open must not report a lost carrier even to an event that
  // would take it.
  CarrierLossEvent event{.armed = true};
  SystemSerialPort port(dos);
  port.SetCarrierEvent(&event);
  EXPECT_TRUE(port.Open(0, 0, 8, 0, 0, 2).ok());
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.WaitFd(), -1);
  EXPECT_EQ(port.InputWaiting(), 0);
  EXPECT_EQ(port.ReadByte(), 0);
  EXPECT_EQ(port.NoCarrier(), 0);
  EXPECT_FALSE(port.HasBufferedInput());
  port.Send("nowhere");
  port.FlushInput();
  EXPECT_TRUE(port.Refresh().ok());
  EXPECT_FALSE(event.pending);
}

TEST(SerialLine, UnusableSettingsAreClearErrors) {
  // Looks upward from 1000 for a number that is not open; if 1000 and 1001 were in use, it would
  // settle on 1002.
  int closedFd = 1000;
  while (fcntl(closedFd, F_GETFD) >= 0) ++closedFd;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  Fd pipeRead(pipeFds[0]), pipeWrite(pipeFds[1]);
  // Listening first gets a real port number, and closing it again makes a connection to that
  // number be refused.
  Listener refusing;
  int refusedPort = refusing.port;
  refusing.fd.Reset();  // nothing listens there now

  struct Bad {
    std::string value;
    const char* why;
  } const cases[] = {
      {"/no/such/device", "No such file"},
      {"/dev/null", "not a terminal"},
      {"fd:" + std::to_string(closedFd), "was not passed by the BBS (is it close-on-exec?)"},
      {"fd:" + std::to_string(pipeRead.fd), "neither a socket nor a tty"},
      {"fd:nine", "descriptor number"},
      {"tcp:127.0.0.1:" + std::to_string(refusedPort), "refused"},
      {"tcp:127.0.0.1", "HOST:PORT"},
      {"tcp:127.0.0.1:99999", "the port 99999 is not a port number from 1 to 65535"},
      {"tcp:127.0.0.1:0", "the port 0 is not a port number from 1 to 65535"},
  };
  for (const Bad& c : cases) {
    FakeDos dos;
    dos.env["LINTEL_COM3"] = c.value;
    SystemSerialPort port(dos);
    OpenResult r = port.Open(3, 0, 8, 0, 0, 2);
    EXPECT_EQ(r.errNumber, 68) << c.value;
    // The message must name the setting and its value as well as the reason, so the sysop can find
    // what to correct.
    EXPECT_NE(r.detail.find("LINTEL_COM3=" + c.value), std::string::npos) << r.detail;
    EXPECT_NE(r.detail.find(c.why), std::string::npos) << r.detail;
    EXPECT_FALSE(port.IsOpen());
  }
}

// termios has no constant for 12345. The terminal must come out of the refused Open with the
// settings it had before.
TEST(SerialLine, UnsupportedSpeedIsRefusedAndChangesNothing) {
  Pty pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave.fd, &before), 0);
  FakeDos dos;
  dos.env["LINTEL_COM1"] = pty.slaveName;
  SystemSerialPort port(dos);
  OpenResult r = port.Open(1, 0, 8, 0, 12345, 2);
  EXPECT_EQ(r.errNumber, 68);
  EXPECT_NE(r.detail.find("12345"), std::string::npos);
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave.fd, &after), 0);
  EXPECT_TRUE(SameTermios(before, after));
}

// The far end never reads; a hang-up signal must end the wait.
TEST(SerialLine, HangUpSignalEndsABlockedSend) {
  SocketPair pair;
  // A small send buffer fills at once, so the 8 MiB below cannot fit and the send has to block.
  int small = 4096;
  setsockopt(pair.near.fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  FakeDos dos;
  dos.env["LINTEL_COM1"] = "fd:" + std::to_string(pair.near.fd);
  CarrierLossEvent event{.armed = true};
  SystemSerialPort port(dos);
  port.SetCarrierEvent(&event);
  ASSERT_TRUE(port.Open(1, 0, 8, 0, 0, 2).ok());

  std::thread signaller([] {
    // Gives Send time to fill the buffer and start waiting, so the signal arrives during the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    MarkHangupForTest(true);
  });
  port.Send(std::string(8 * 1024 * 1024, 'x'));
  signaller.join();
  // The mark outlives this test unless cleared. It is cleared after the join, when the thread can
  // no longer set it again.
  MarkHangupForTest(false);
  EXPECT_TRUE(event.pending);
}

// The far end stops reading: a send that the line takes nothing of for the
// stall limit is a lost carrier, and later sends do not wait again.
TEST(SerialLine, SendThatGetsNowhereForTheStallLimitIsALostCarrier) {
  SocketPair pair;
  int small = 4096;
  setsockopt(pair.near.fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  FakeDos dos;
  dos.env["LINTEL_COM1"] = "fd:" + std::to_string(pair.near.fd);
  CarrierLossEvent event{.armed = true};
  SystemSerialPort port(dos);
  port.SetCarrierEvent(&event);
  ASSERT_TRUE(port.Open(1, 0, 8, 0, 0, 2).ok());
  port.SetSendStallLimit(200);

  // Should the limit not hold, a hang-up ends the send so the test ends.
  std::atomic<bool> done{false}, rescued{false};
  std::thread watchdog([&] {
    // Looks every 50 ms, 200 times, so it steps in after about 10 seconds and otherwise ends soon
    // after done is set.
    for (int i = 0; i < 200 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) {
      rescued = true;
      MarkHangupForTest(true);
    }
  });
  port.Send(std::string(8 * 1024 * 1024, 'x'));
  EXPECT_TRUE(event.pending);
  // Cleared so that the second send has to raise the event itself.
  event.pending = false;
  port.Send(std::string(1024 * 1024, 'y'));
  EXPECT_TRUE(event.pending);
  EXPECT_EQ(port.NoCarrier(), 1);
  // Must come before the join, which would otherwise last until the watchdog's time ran out.
  done = true;
  watchdog.join();
  MarkHangupForTest(false);
  // The watchdog's hang-up raises the event too, so the checks above could pass without the limit.
  // This one tells the two apart.
  EXPECT_FALSE(rescued) << "the send waited past its limit";
}

}  // namespace
}  // namespace lintel::platform
