// Whole-process measures of the real programs, each taken several times
// and reported as a median beside a baseline measured in the same run: the
// door's CPU and wake-ups while it waits at the ENTER prompt (against a
// busy-polling build), the caller-byte-to-echo delay over a pty and a TCP
// socket (against a one-write C echo), the time to the first byte and of a
// whole local run (against /bin/true), and the peak memory of a run.
// Prints one Markdown table.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t at = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}

struct Options {
  std::string beckon, busyBeckon, echoDoor, echoBaseline;
  int runs = 5;
  int idleSeconds = 5;
  int echoes = 2000;
};

// ---- node directories -------------------------------------------------------

std::string DoorSys(bool local, const std::string& callerName) {
  // clang-format off
  const std::vector<std::string> lines = {
      local ? "COM0:" : "COM1:", local ? "0" : "38400", "8", "1", local ? "0" : "38400", "Y", "Y",
      "Y", "Y", callerName, "SPRINGFIELD, USA", "555-123-4567", "555-987-6543", "SECRET", "100",
      "42", "12/19/26", "3600", "60", "GR", "24", "N", "", "", "", "1", "0", "0", "0", "0", "5",
      "0", "C:\\BBS\\", "C:\\BBS\\GEN\\", "SYSOP", "JOHNNY", "00:00", "Y", "Y", "Y", "14", "0",
      "12/31/99", "10:00", "12:00", "9999", "0", "0", "0", "", "0", "0"};
  // clang-format on
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

void Put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A node directory; exempt callers pass without a plea, mode 0 pleas every run.
fs::path MakeNode(const std::string& name, bool local, bool exempt) {
  fs::path dir =
      fs::temp_directory_path() / ("beckon-measure-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  Put(dir / "DOOR.CFG", "DOOR.SYS\r\nMeasure BBS\r\nSam\r\nSysop\r\n");
  Put(dir / "DOOR.SYS", DoorSys(local, "JOHN DOE"));
  Put(dir / "BECK!.SYS", "0\r\n");
  Put(dir / "BECK!.SPE", exempt ? "JOHN DOE\r\n" : "");
  Put(dir / "BECK!.USR", "0\r\n");
  return dir;
}

// ---- spawning ---------------------------------------------------------------

struct Spawned {
  pid_t pid = -1;
  Clock::time_point started;
};

// Runs program in dir with the given settings on top of a cleaned
// environment; the line is the pty slave named by tty, else /dev/null.
Spawned Spawn(const std::string& program, const std::vector<std::string>& args, const fs::path& dir,
              const std::map<std::string, std::string>& env, const std::string& tty) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "LINTEL_", 7) != 0) envText.emplace_back(*e);
  }
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  // After setsid the first terminal opened becomes the controlling one.
  posix_spawn_file_actions_addopen(&actions, 0, tty.empty() ? "/dev/null" : tty.c_str(), O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  Spawned s;
  s.started = Clock::now();
  if (posix_spawn(&s.pid, program.c_str(), &actions, &attr, argv.data(), envp.data()) != 0) {
    std::fprintf(stderr, "cannot start %s\n", program.c_str());
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return s;
}

struct Ended {
  int status = -1;
  double wallMs = 0;
};

// Waits up to ms for the child; a child that overstays is killed.
Ended WaitFor(const Spawned& s, int ms) {
  Ended e;
  for (int waited = 0;; ++waited) {
    pid_t r = waitpid(s.pid, &e.status, WNOHANG);
    if (r == s.pid) break;
    if (waited >= ms * 10) {
      kill(s.pid, SIGKILL);
      waitpid(s.pid, &e.status, 0);
      e.status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  e.wallMs = MsSince(s.started);
  return e;
}

// The child's memory as it ends: it is held at its exit by ptrace, where
// /proc still shows its peak. (ru_maxrss cannot tell: a spawned child's
// figure includes the parent's memory from before the exec.)
struct ExitMemory {
  long hwmKb = -1, anonKb = -1, fileKb = -1;
};

ExitMemory StatusMemory(pid_t pid) {
  ExitMemory m;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    std::sscanf(line.c_str(), "VmHWM: %ld", &m.hwmKb);
    std::sscanf(line.c_str(), "RssAnon: %ld", &m.anonKb);
    std::sscanf(line.c_str(), "RssFile: %ld", &m.fileKb);
  }
  return m;
}

// Spawns a traced child and runs it to its end; the memory is -1 where
// ptrace is refused.
ExitMemory TracedRun(const std::string& program, const std::vector<std::string>& args,
                     const fs::path& dir, const std::map<std::string, std::string>& env) {
  ExitMemory m;
  Spawned s = Spawn(program, args, dir, env, "");
  const bool traced = ptrace(PTRACE_SEIZE, s.pid, nullptr, PTRACE_O_TRACEEXIT) == 0;
  for (int status = 0; waitpid(s.pid, &status, 0) == s.pid;) {
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!traced || !WIFSTOPPED(status)) continue;
    int pass = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      m = StatusMemory(s.pid);
    } else {
      pass = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, s.pid, nullptr, pass);
  }
  return m;
}

// ---- the caller's end of a pty ---------------------------------------------

struct Pty {
  int master = -1, slave = -1;
  std::string name;
  Pty() {
    char n[128] = {};
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    openpty(&master, &slave, n, nullptr, &ws);
    name = n;
    fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  // The child opens the slave itself; ours must go so a hang-up is seen.
  void ReleaseSlave() {
    close(slave);
    slave = -1;
  }
};

// Reads from fd until seen holds `until` (or the far end closes, or ms
// passes), answering the door's cursor-position request as a terminal does.
bool ReadUntil(int fd, std::string& seen, const std::string& until, int ms) {
  const auto t0 = Clock::now();
  bool answered = seen.find("\x1b[6n") != std::string::npos;
  while (seen.find(until) == std::string::npos) {
    const int left = ms - static_cast<int>(MsSince(t0));
    if (left <= 0) return false;
    pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
    if (poll(&p, 1, left) <= 0) continue;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return seen.find(until) != std::string::npos;
    seen.append(buf, static_cast<size_t>(n));
    if (!answered && seen.find("\x1b[6n") != std::string::npos) {
      answered = true;
      if (write(fd, "\x1b[1;1R", 6) != 6) return false;
    }
  }
  return true;
}

// ---- a. waiting at the prompt ----------------------------------------------

struct ProcSample {
  double cpuMs = 0;  // from schedstat (ns), finer than utime + stime ticks
  double tickCpuMs = 0;
  long switches = 0;
  long hwmKb = 0;
};

ProcSample Sample(pid_t pid) {
  ProcSample s;
  const std::string base = "/proc/" + std::to_string(pid);
  std::ifstream sched(base + "/schedstat");
  double ns = 0;
  if (sched >> ns) s.cpuMs = ns / 1e6;
  std::ifstream statFile(base + "/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> f;
    std::string x;
    while (fields >> x) f.push_back(x);
    // utime and stime are fields 14 and 15 of the whole line.
    if (f.size() > 12) {
      s.tickCpuMs = (std::stod(f[11]) + std::stod(f[12])) * 1000.0 /
                    static_cast<double>(sysconf(_SC_CLK_TCK));
    }
  }
  std::ifstream status(base + "/status");
  std::string line;
  while (std::getline(status, line)) {
    long v = 0;
    if (std::sscanf(line.c_str(), "voluntary_ctxt_switches: %ld", &v) == 1) s.switches += v;
    if (std::sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %ld", &v) == 1) s.switches += v;
    if (std::sscanf(line.c_str(), "VmHWM: %ld", &v) == 1) s.hwmKb = v;
  }
  return s;
}

struct IdleFigures {
  double cpuMsPerS = 0, tickCpuMsPerS = 0, wakeupsPerS = 0, hwmKb = 0;
};

// One run of the door on a pty, waiting at the plea's ENTER prompt.
IdleFigures IdleOnce(const std::string& beckon, int seconds, const std::string& tag) {
  IdleFigures out;
  fs::path node = MakeNode("idle-" + tag, false, false);
  Pty pty;
  Spawned s = Spawn(beckon, {"DOOR.CFG"}, node,
                    {{"LINTEL_CONSOLE", "none"}, {"LINTEL_TEST_NO_PAUSES", "1"}}, pty.name);
  pty.ReleaseSlave();
  std::string seen;
  if (ReadUntil(pty.master, seen, "ENTER", 10'000)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ProcSample a = Sample(s.pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    ProcSample b = Sample(s.pid);
    out.cpuMsPerS = (b.cpuMs - a.cpuMs) / seconds;
    out.tickCpuMsPerS = (b.tickCpuMs - a.tickCpuMs) / seconds;
    out.wakeupsPerS = static_cast<double>(b.switches - a.switches) / seconds;
    out.hwmKb = static_cast<double>(b.hwmKb);
    if (write(pty.master, "\r", 1) != 1) std::fprintf(stderr, "the door is gone\n");
  } else {
    std::fprintf(stderr, "%s: no ENTER prompt\n", beckon.c_str());
  }
  ReadUntil(pty.master, seen, "\x01never", 2000);
  WaitFor(s, 5000);
  fs::remove_all(node);
  return out;
}

// ---- b. caller byte to echo -------------------------------------------------

enum class LineKind { Pty, Tcp };

struct EchoFigures {
  double medianUs = 0, p99Us = 0;
  bool ok = false;
};

int Listen(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 1) != 0) return -1;
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

int AcceptWithin(int listener, int ms) {
  pollfd p{.fd = listener, .events = POLLIN, .revents = 0};
  if (poll(&p, 1, ms) <= 0) return -1;
  int fd = accept(listener, nullptr, nullptr);
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  fcntl(fd, F_SETFL, O_NONBLOCK);
  return fd;
}

// Letters that are neither arrows (H K M P) nor part of a colour sequence.
constexpr char kTyped[] = "ABCDEFGIJLNORSTUVWXYZ";

// Types `count` letters one at a time, each after the echo of the one
// before; lines are ended every 30 letters so the door never wraps.
std::vector<double> Echoes(int fd, int count, bool colour) {
  std::vector<double> us;
  std::string seen;
  for (int i = 0; i < count; ++i) {
    if (i % 30 == 29) {
      seen.clear();
      if (write(fd, "\r", 1) != 1 || !ReadUntil(fd, seen, "\n", 2000)) return {};
      // On its last row the door ends a line with two line ends (the second
      // scrolls the caller's screen); take both before the next letter.
      ReadUntil(fd, seen, "\x01never", 5);
      continue;
    }
    const char c = kTyped[i % (sizeof kTyped - 1)];
    seen.clear();
    const auto t0 = Clock::now();
    if (write(fd, &c, 1) != 1 ||
        !ReadUntil(fd, seen, colour ? c + std::string("\x1b[0m") : std::string(1, c), 2000))
      return {};
    us.push_back(MsSince(t0) * 1000);
  }
  return us;
}

EchoFigures EchoOnce(const std::string& program, bool isDoor, LineKind kind, bool colour,
                     int count) {
  EchoFigures out;
  fs::path node = MakeNode(std::string("echo-") + (isDoor ? "door" : "base"), false, false);
  std::vector<std::string> args;
  if (isDoor) args.push_back("DOOR.CFG");
  if (colour) args.push_back("colour");
  if (isDoor && !colour) args.push_back("plain");
  std::map<std::string, std::string> env{{"LINTEL_CONSOLE", "none"}};
  Pty pty;
  int listener = -1, fd = -1;
  std::string tty;
  if (kind == LineKind::Tcp) {
    int port = 0;
    listener = Listen(port);
    env["LINTEL_COM1"] = "tcp:127.0.0.1:" + std::to_string(port);
  } else {
    tty = pty.name;
  }
  Spawned s = Spawn(program, args, node, env, tty);
  pty.ReleaseSlave();
  fd = kind == LineKind::Tcp ? AcceptWithin(listener, 5000) : pty.master;
  if (fd >= 0) {
    // The door's start-up clears the caller's screen (a form feed); let it settle.
    std::string seen;
    if (isDoor) ReadUntil(fd, seen, "\f", 5000);
    ReadUntil(fd, seen, "\x01never", 100);
    std::vector<double> us = Echoes(fd, count + 100, colour);
    if (us.size() > 100) {
      us.erase(us.begin(), us.begin() + 100);  // warm-up
      out.medianUs = Median(us);
      out.p99Us = Percentile(us, 0.99);
      out.ok = true;
    }
    if (write(fd, "\rQUIT\r", 6) != 6) out.ok = false;
    ReadUntil(fd, seen, "\x01never", 300);
  }
  if (kind == LineKind::Tcp) {
    if (fd >= 0) close(fd);
    close(listener);
  }
  WaitFor(s, 3000);
  fs::remove_all(node);
  return out;
}

// ---- c. start-up and whole runs --------------------------------------------

double FirstByteOnce(const std::string& beckon) {
  fs::path node = MakeNode("first", false, true);
  Pty pty;
  Spawned s = Spawn(beckon, {"DOOR.CFG"}, node,
                    {{"LINTEL_CONSOLE", "none"}, {"LINTEL_TEST_NO_PAUSES", "1"}}, pty.name);
  pty.ReleaseSlave();
  double ms = -1;
  pollfd p{.fd = pty.master, .events = POLLIN, .revents = 0};
  if (poll(&p, 1, 5000) > 0) ms = MsSince(s.started);
  std::string seen;
  ReadUntil(pty.master, seen, "\x01never", 3000);
  WaitFor(s, 3000);
  fs::remove_all(node);
  return ms;
}

Ended LocalRunOnce(const std::string& program, bool isDoor) {
  fs::path node = MakeNode("local", true, true);
  std::vector<std::string> args;
  if (isDoor) args.push_back("DOOR.CFG");
  Spawned s =
      Spawn(program, args, node, {{"LINTEL_CONSOLE", "none"}, {"LINTEL_TEST_NO_PAUSES", "1"}}, "");
  Ended e = WaitFor(s, 10'000);
  fs::remove_all(node);
  return e;
}

ExitMemory LocalRunMemory(const std::string& program, bool isDoor) {
  fs::path node = MakeNode("memory", true, true);
  std::vector<std::string> args;
  if (isDoor) args.push_back("DOOR.CFG");
  ExitMemory m =
      TracedRun(program, args, node, {{"LINTEL_CONSOLE", "none"}, {"LINTEL_TEST_NO_PAUSES", "1"}});
  fs::remove_all(node);
  return m;
}

// ---- the table --------------------------------------------------------------

void Row(const std::string& what, double value, const std::string& unit, double baseline,
         const std::string& baselineName, const std::string& target) {
  char v[64], b[64], r[32];
  std::snprintf(v, sizeof v, "%.3f %s", value, unit.c_str());
  if (baselineName.empty()) {
    std::snprintf(b, sizeof b, "-");
    std::snprintf(r, sizeof r, "-");
  } else {
    std::snprintf(b, sizeof b, "%.3f %s (%s)", baseline, unit.c_str(), baselineName.c_str());
    std::snprintf(r, sizeof r, baseline > 0 ? "%.2fx" : "-", baseline > 0 ? value / baseline : 0.0);
  }
  std::printf("| %s | %s | %s | %s | %s |\n", what.c_str(), v, b, r, target.c_str());
  std::fflush(stdout);
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--beckon")
      o.beckon = v;
    else if (k == "--busy-beckon")
      o.busyBeckon = v;
    else if (k == "--echo-door")
      o.echoDoor = v;
    else if (k == "--echo-baseline")
      o.echoBaseline = v;
    else if (k == "--runs")
      o.runs = std::max(1, std::atoi(v.c_str()));
    else if (k == "--idle-seconds")
      o.idleSeconds = std::max(1, std::atoi(v.c_str()));
    else if (k == "--echoes")
      o.echoes = std::max(200, std::atoi(v.c_str()));
    else
      return false;
  }
  if (o.beckon.empty() || o.busyBeckon.empty() || o.echoDoor.empty() || o.echoBaseline.empty()) {
    return false;
  }
  // The children start in their node directories.
  for (std::string* p : {&o.beckon, &o.busyBeckon, &o.echoDoor, &o.echoBaseline}) {
    *p = fs::absolute(*p).string();
  }
  return true;
}

void MeasureIdle(const Options& o, std::vector<double>& hwm) {
  std::vector<double> cpu, ticks, wake, busyCpu, busyWake;
  for (int i = 0; i < o.runs; ++i) {
    IdleFigures d = IdleOnce(o.beckon, o.idleSeconds, "door");
    IdleFigures b = IdleOnce(o.busyBeckon, o.idleSeconds, "busy");
    cpu.push_back(d.cpuMsPerS);
    ticks.push_back(d.tickCpuMsPerS);
    wake.push_back(d.wakeupsPerS);
    busyCpu.push_back(b.cpuMsPerS);
    busyWake.push_back(b.wakeupsPerS);
    hwm.push_back(d.hwmKb);
  }
  Row("CPU at the ENTER prompt (schedstat)", Median(cpu), "ms/s", Median(busyCpu), "busy poll",
      "<= 0.2 ms/s");
  Row("CPU at the ENTER prompt (utime+stime)", Median(ticks), "ms/s", 0, "", "<= 0.2 ms/s");
  Row("wake-ups at the ENTER prompt", Median(wake), "/s", Median(busyWake), "busy poll", "<= 2 /s");
}

void MeasureEcho(const Options& o) {
  for (LineKind kind : {LineKind::Pty, LineKind::Tcp}) {
    for (bool colour : {false, true}) {
      std::vector<double> dm, dp, bm, bp;
      for (int i = 0; i < o.runs; ++i) {
        EchoFigures d = EchoOnce(o.echoDoor, true, kind, colour, o.echoes);
        EchoFigures b = EchoOnce(o.echoBaseline, false, kind, colour, o.echoes);
        if (d.ok) dm.push_back(d.medianUs), dp.push_back(d.p99Us);
        if (b.ok) bm.push_back(b.medianUs), bp.push_back(b.p99Us);
      }
      const std::string line =
          std::string(kind == LineKind::Pty ? "pty" : "TCP") + (colour ? ", coloured" : ", plain");
      const std::string socketTarget = kind == LineKind::Tcp && colour ? "; <= 500 us" : "";
      Row("echo delay median, " + line, Median(dm), "us", Median(bm), "one-write echo",
          "<= 1.1x" + socketTarget);
      Row("echo delay p99, " + line, Median(dp), "us", Median(bp), "one-write echo",
          "<= 1.1x" + socketTarget);
    }
  }
}

void MeasureRuns(const Options& o, std::vector<double>& hwm) {
  std::vector<double> first, local, truth;
  std::vector<double> hwmDoor, anonDoor, fileDoor, hwmTrue;
  for (int i = 0; i < o.runs * 4; ++i) {
    first.push_back(FirstByteOnce(o.beckon));
    local.push_back(LocalRunOnce(o.beckon, true).wallMs);
    truth.push_back(LocalRunOnce("/bin/true", false).wallMs);
  }
  for (int i = 0; i < o.runs; ++i) {
    ExitMemory d = LocalRunMemory(o.beckon, true);
    hwmDoor.push_back(static_cast<double>(d.hwmKb));
    anonDoor.push_back(static_cast<double>(d.anonKb));
    fileDoor.push_back(static_cast<double>(d.fileKb));
    hwmTrue.push_back(static_cast<double>(LocalRunMemory("/bin/true", false).hwmKb));
  }
  Row("start to first byte on the line", Median(first), "ms", Median(truth), "/bin/true run",
      "<= 1.5 ms");
  Row("whole local run, no pauses", Median(local), "ms", Median(truth), "/bin/true run", "-");
  Row("peak RSS (VmHWM), whole local run", Median(hwmDoor) / 1024, "MB", Median(hwmTrue) / 1024,
      "/bin/true", "<= 1.5 MB");
  Row("  of it at the end: anonymous", Median(anonDoor) / 1024, "MB", 0, "", "-");
  Row("  of it at the end: file-backed (the program's own code)", Median(fileDoor) / 1024, "MB", 0,
      "", "-");
  Row("peak RSS (VmHWM), remote run at the prompt", Median(hwm) / 1024, "MB", 0, "", "<= 1.5 MB");
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: process_measure --beckon PATH --busy-beckon PATH --echo-door PATH "
                 "--echo-baseline PATH [--runs N] [--idle-seconds S] [--echoes N]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  std::printf("| measure (median of %d runs) | value | baseline | ratio | target |\n", o.runs);
  std::printf("|---|---|---|---|---|\n");
  std::vector<double> hwm;
  MeasureIdle(o, hwm);
  MeasureEcho(o);
  MeasureRuns(o, hwm);
  return 0;
}
