// The line driver's speed on a pty: Send against a plain write() loop, and
// how soon a byte from the far end wakes a wait on WaitFd().
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>

#include "platform/fakes/fake_dos.h"
#include "platform/line/serial_line.h"
#include "platform/os/clock.h"

namespace {

using lintel::platform::FakeDos;
using lintel::platform::SystemClock;
using lintel::platform::SystemSerialPort;

// A pty whose master side is read and thrown away by a thread, as a fast caller would.
class DrainedPty {
 public:
  // The thread starts last because it polls master_ as soon as it runs. Without a reader the pty's
  // buffer would fill and a blocking write at the slave would stall.
  DrainedPty() {
    char name[128] = {};
    openpty(&master_, &slave_, name, nullptr, nullptr);
    name_ = name;
    drain_ = std::thread([this] {
      std::array<char, 65536> buf;
      while (!stop_) {
        pollfd p{.fd = master_, .events = POLLIN, .revents = 0};
        // The 20 ms limit lets the loop look at stop_ again even when nothing arrives.
        if (poll(&p, 1, 20) > 0 && read(master_, buf.data(), buf.size()) <= 0) break;
      }
    });
  }
  // The thread is joined before the descriptors close, so it never polls a closed or reused one.
  ~DrainedPty() {
    stop_ = true;
    drain_.join();
    close(slave_);
    close(master_);
  }
  int slave() const { return slave_; }
  const std::string& name() const { return name_; }

 private:
  int master_ = -1, slave_ = -1;
  std::string name_;
  std::atomic<bool> stop_{false};
  std::thread drain_;
};

// Repeats the 27-byte line until it covers size, then cuts to the exact length: 64 takes three
// lines (81 bytes) and ends inside the third.
std::string Chunk(size_t size) {
  std::string text;
  while (text.size() < size) text += "\x1b[1;37mHello, caller!\x1b[0m\r\n";
  text.resize(size);
  return text;
}

void SendThrough(benchmark::State& state, bool byDescriptor) {
  // Declared before port and so destroyed after it: the master is still drained while port is torn
  // down.
  DrainedPty pty;
  FakeDos dos;
  dos.env["LINTEL_COM1"] = byDescriptor ? "fd:" + std::to_string(pty.slave()) : pty.name();
  SystemSerialPort port(dos);
  if (!port.Open(1, 0, 8, 0, 0, 2).ok()) {
    state.SkipWithError("cannot open the pty");
    return;
  }
  const std::string text = Chunk(static_cast<size_t>(state.range(0)));
  for (auto _ : state) port.Send(text);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_SendToPtyDevice(benchmark::State& state) { SendThrough(state, false); }
void BM_SendToPtyDescriptor(benchmark::State& state) { SendThrough(state, true); }

void BM_PlainWriteToPty(benchmark::State& state) {
  DrainedPty pty;
  // Raw mode turns off output processing, which could otherwise expand each line feed, so the
  // bytes written are the bytes that cross.
  termios raw{};
  tcgetattr(pty.slave(), &raw);
  cfmakeraw(&raw);
  tcsetattr(pty.slave(), TCSANOW, &raw);
  const std::string text = Chunk(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    size_t done = 0;
    while (done < text.size()) {
      // A write may take only part of the text; the next one goes on from done.
      ssize_t n = write(pty.slave(), text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// One byte written at the master; the time until Clock::Wait on WaitFd()
// returns and the byte is read.
void BM_ByteToWaitWakeUp(benchmark::State& state) {
  int master = -1, slave = -1;
  char name[128] = {};
  openpty(&master, &slave, name, nullptr, nullptr);
  FakeDos dos;
  dos.env["LINTEL_COM1"] = name;
  SystemSerialPort port(dos);
  SystemClock clock;
  if (!port.Open(1, 0, 8, 0, 0, 2).ok()) {
    state.SkipWithError("cannot open the pty");
    return;
  }
  const int fds[] = {port.WaitFd()};
  for (auto _ : state) {
    // The loop looks for input before it waits, so a byte already there costs no sleep, and a wait
    // that ends without one is repeated.
    if (write(master, "k", 1) != 1) break;
    while (!port.HasBufferedInput() && port.InputWaiting() == 0) clock.Wait(fds, 1000);
    benchmark::DoNotOptimize(port.ReadByte());
  }
  // Closed by hand, since port's destructor would run only after both pty ends were closed.
  port.Close();
  close(slave);
  close(master);
}

// Wall-clock time is the measure because time spent blocked on the pty uses no CPU time.
BENCHMARK(BM_SendToPtyDevice)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_SendToPtyDescriptor)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_PlainWriteToPty)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_ByteToWaitWakeUp)->UseRealTime();

}  // namespace
