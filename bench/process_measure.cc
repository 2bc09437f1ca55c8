// Whole-process measures of the real programs, each taken several times
// and reported as a median with its spread (min-max over the runs) and the
// machine's 1-minute load while it was taken, beside a baseline measured in
// the same run: the door's CPU, wake-ups (every thread) and peak memory
// while it waits at the ENTER prompt (against a busy-polling build), the
// caller-byte-to-echo delay over a pty, a TCP socket the door inherits
// (fd:3) and a TCP connection it makes back (tcp:), against a one-write C
// echo, typed back to back headless, and at a typist's pace (random gaps,
// the door and the C echo typed to in turn, and at GetInput the C echo that
// waits in poll as the door does) headless and with the sysop's screen on a
// pty or a tmux pane, at GetInput and in chat; the time to the
// first byte (against a bare C program's first byte on the same line) and
// of a whole local run (against /bin/true), the peak memory of a run, and
// a hundred doors waiting at once (their total CPU, wake-ups and
// proportional memory, split into their own pages and their share of the
// program's). Prints one Markdown table.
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
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <random>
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
  int pacedKeys = 200;
  int doors = 100;
  std::string only;  // one group of measures: idle, echo, typist, sysop, tmux, runs or doors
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

// A node directory removed without a throw: a door that is still ending may
// be writing its files back into it.
void RemoveTree(const fs::path& dir) {
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

void Put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A node directory; exempt callers pass without a plea, mode 0 pleas every run.
fs::path MakeNode(const std::string& name, bool local, bool exempt) {
  fs::path dir =
      fs::temp_directory_path() / ("beckon-measure-" + std::to_string(getpid()) + "-" + name);
  RemoveTree(dir);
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
// environment; the line is the pty slave named by tty, else /dev/null, and
// lineFd (when given) becomes the child's descriptor 3.
Spawned Spawn(const std::string& program, const std::vector<std::string>& args, const fs::path& dir,
              const std::map<std::string, std::string>& env, const std::string& tty,
              int lineFd = -1) {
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
  // An inherited socket is the line as descriptor 3 (fd:3).
  if (lineFd >= 0) posix_spawn_file_actions_adddup2(&actions, lineFd, 3);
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

// The process's figures over every thread it has (/proc/PID/task/*): the
// run time and the context switches are counted per thread.
ProcSample Sample(pid_t pid) {
  ProcSample s;
  const std::string base = "/proc/" + std::to_string(pid);
  std::error_code ec;
  for (const fs::directory_entry& task : fs::directory_iterator(base + "/task", ec)) {
    std::ifstream sched(task.path() / "schedstat");
    double ns = 0;
    if (sched >> ns) s.cpuMs += ns / 1e6;
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      long v = 0;
      if (std::sscanf(line.c_str(), "voluntary_ctxt_switches: %ld", &v) == 1) s.switches += v;
      if (std::sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %ld", &v) == 1) s.switches += v;
    }
  }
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
  RemoveTree(node);
  return out;
}

// ---- b. caller byte to echo -------------------------------------------------

// A pty on the program's stdio, a TCP socket it inherits as fd:3, or a
// TCP connection it makes back to the measure (tcp:).
enum class LineKind { Pty, TcpFd, Tcp };

std::string LineName(LineKind kind) {
  return kind == LineKind::Pty ? "pty" : kind == LineKind::TcpFd ? "TCP fd:3" : "TCP tcp:";
}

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

// The caller's end of a line: a pty on the program's stdio, a TCP
// connection made before the program starts for it to inherit (fd:3), or a
// port the program connects back to (tcp:).
struct CallerLine {
  LineKind kind;
  Pty pty;
  int listener = -1, fd = -1, port = 0;
  int doorEnd = -1;  // the program's end of an inherited connection, until it runs
  explicit CallerLine(LineKind k) : kind(k) {
    if (kind == LineKind::Pty) return;
    listener = Listen(port);
    if (kind != LineKind::TcpFd) return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      doorEnd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      int on = 1;
      setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      fcntl(caller, F_SETFL, O_NONBLOCK);
      fd = caller;
    } else {
      close(caller);
    }
    close(listener);
    listener = -1;
  }
  ~CallerLine() {
    HangUp();
    ReleaseDoorEnd();
  }
  std::string Setting() const {
    return kind == LineKind::Tcp     ? "tcp:127.0.0.1:" + std::to_string(port)
           : kind == LineKind::TcpFd ? "fd:3"
                                     : pty.name;
  }
  // The pty slave that is the program's stdio; empty for a socket.
  std::string Tty() const { return kind == LineKind::Pty ? pty.name : ""; }
  // Once the program runs, its copy of an inherited connection is its own.
  void ReleaseDoorEnd() {
    if (doorEnd >= 0) close(doorEnd);
    doorEnd = -1;
  }
  bool Connect() {
    if (kind == LineKind::Tcp) fd = AcceptWithin(listener, 5000);
    if (kind == LineKind::Pty) fd = pty.master;
    return fd >= 0;
  }
  // The door ends as on a carrier loss.
  void HangUp() {
    if (kind != LineKind::Pty) {
      if (fd >= 0) close(fd);
      if (listener >= 0) close(listener);
      listener = -1;
    } else if (pty.master >= 0) {
      close(pty.master);
      pty.master = -1;
    }
    fd = -1;
  }
};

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
  CallerLine line(kind);
  if (kind != LineKind::Pty) env["LINTEL_COM1"] = line.Setting();
  Spawned s = Spawn(program, args, node, env, line.Tty(), line.doorEnd);
  line.pty.ReleaseSlave();
  line.ReleaseDoorEnd();
  if (line.Connect()) {
    const int fd = line.fd;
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
  WaitFor(s, 3000);
  RemoveTree(node);
  return out;
}

// ---- b2. the echo with the sysop's screen on a terminal --------------------

enum class Place { GetInput, Chat };
// None: headless, typed to at the same pace, for what the rest of the door costs.
enum class SysopTerminal { None, DrainedPty, Tmux };

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int RunQuiet(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

// The sysop's terminal: a tmux pane the door runs in (tmux reads and draws
// every byte the mirror writes), a pty whose far end the measure reads and
// throws away as fast as it comes, or none.
class SysopScreen {
 public:
  explicit SysopScreen(SysopTerminal kind) : kind_(kind) {}
  ~SysopScreen() { Stop(); }

  // Starts the echo door with its sysop's screen here; the caller's line is
  // lineSetting (a pty slave path, tcp:... or fd:3 for lineFd), or the
  // door's stdio on tty.
  bool Start(const std::string& program, const fs::path& dir, const std::string& lineSetting,
             const std::string& tty, int lineFd) {
    if (kind_ == SysopTerminal::Tmux) {
      server_ = "beckon-measure-" + std::to_string(getpid());
      const std::string command =
          "cd " + ShellQuote(dir.string()) +
          " && exec env LINTEL_CONSOLE=tty LINTEL_COM1=" + ShellQuote(lineSetting) + " " +
          ShellQuote(program) + " DOOR.CFG plain";
      return RunQuiet("tmux -L " + server_ + " -f /dev/null new-session -d -s s -x 80 -y 25 " +
                      ShellQuote(command)) == 0;
    }
    std::map<std::string, std::string> env{
        {"LINTEL_CONSOLE", kind_ == SysopTerminal::None ? "none" : pty_.name}};
    if (tty.empty()) env["LINTEL_COM1"] = lineSetting;
    spawned_ = Spawn(program, {"DOOR.CFG", "plain"}, dir, env, tty, lineFd);
    draining_ = true;
    drain_ = std::thread([this] {
      char buf[65536];
      while (draining_) {
        pollfd p{.fd = pty_.master, .events = POLLIN, .revents = 0};
        if (poll(&p, 1, 20) > 0 && read(pty_.master, buf, sizeof buf) < 0 && errno != EAGAIN) break;
      }
    });
    return true;
  }
  void PressF10() {
    if (kind_ == SysopTerminal::Tmux) {
      RunQuiet("tmux -L " + server_ + " send-keys -t s F10");
    } else if (write(pty_.master, "\x1b[21~", 5) != 5) {
      std::fprintf(stderr, "the sysop's terminal is gone\n");
    }
  }
  void Stop() {
    if (kind_ == SysopTerminal::Tmux) {
      if (!server_.empty()) RunQuiet("tmux -L " + server_ + " kill-server");
      server_.clear();
      return;
    }
    if (spawned_.pid > 0) WaitFor(spawned_, 3000);
    spawned_.pid = -1;
    draining_ = false;
    if (drain_.joinable()) drain_.join();
  }

 private:
  SysopTerminal kind_;
  std::string server_;
  Pty pty_;
  Spawned spawned_;
  std::atomic<bool> draining_{false};
  std::thread drain_;
};

EchoFigures Figures(std::vector<double> us) {
  EchoFigures out;
  if (us.size() < 20) return out;
  us.erase(us.begin(), us.begin() + 10);  // warm-up
  out.medianUs = Median(us);
  out.p99Us = Percentile(us, 0.99);
  out.ok = true;
  return out;
}

// One program being typed to: the letters in turn, a line ended every 30.
struct Typist {
  int fd = -1;
  int typed = 0;
  std::vector<double> us;
  bool Key() {
    std::string seen;
    if (typed++ % 30 == 29) return write(fd, "\r", 1) == 1 && ReadUntil(fd, seen, "\n", 2000);
    const char c = kTyped[typed % (sizeof kTyped - 1)];
    const auto t0 = Clock::now();
    if (write(fd, &c, 1) != 1 || !ReadUntil(fd, seen, std::string(1, c), 2000)) return false;
    us.push_back(MsSince(t0) * 1000);
    return true;
  }
};

// Types to each program in turn, as a typist does: a random gap of 5 to
// 60 ms before every key, so each program sleeps between its keys and all
// are measured under the same load at the same time.
void TypeInTurn(std::initializer_list<Typist*> programs, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> gapUs(5'000, 60'000);
  for (int i = 0; i < count; ++i) {
    for (Typist* t : programs) {
      if (t->fd < 0) continue;
      std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
      if (!t->Key()) t->fd = -1, t->us.clear();
    }
  }
}

// The echo door with the sysop's screen attached, in chat or at GetInput,
// typed to in turn with the one-write echo on the same kind of line; at
// GetInput the C echo that waits in poll as the door does is typed to as
// well.
struct PairFigures {
  EchoFigures door, baseline, polled;
};

PairFigures SysopEchoOnce(const Options& o, SysopTerminal terminal, LineKind kind, Place place,
                          unsigned seed) {
  PairFigures out;
  fs::path doorNode = MakeNode("sysop-echo", false, false);
  fs::path baseNode = MakeNode("paced-base", false, false);
  CallerLine doorLine(kind), baseLine(kind);
  // A BBS runs the door with the caller on its stdio; in tmux the pane has
  // the stdio, so the door opens the caller's pty by its name.
  std::string tty;
  if (kind == LineKind::Pty && terminal != SysopTerminal::Tmux) tty = doorLine.pty.name;
  SysopScreen sysop(terminal);
  const bool started = sysop.Start(o.echoDoor, doorNode, doorLine.Setting(), tty, doorLine.doorEnd);
  doorLine.ReleaseDoorEnd();
  // In tmux the door opens the caller's line itself, later: ours stays open
  // until then, or the line would read as hung up.
  if (!tty.empty()) doorLine.pty.ReleaseSlave();
  std::map<std::string, std::string> baseEnv;
  if (kind != LineKind::Pty) baseEnv["LINTEL_COM1"] = baseLine.Setting();
  Spawned base = Spawn(o.echoBaseline, {}, baseNode, baseEnv, baseLine.Tty(), baseLine.doorEnd);
  baseLine.pty.ReleaseSlave();
  baseLine.ReleaseDoorEnd();
  CallerLine polledLine(kind);
  Spawned polledBase;
  Typist polled;
  if (place == Place::GetInput) {
    std::map<std::string, std::string> polledEnv;
    if (kind != LineKind::Pty) polledEnv["LINTEL_COM1"] = polledLine.Setting();
    polledBase =
        Spawn(o.echoBaseline, {"poll"}, baseNode, polledEnv, polledLine.Tty(), polledLine.doorEnd);
    polledLine.pty.ReleaseSlave();
    polledLine.ReleaseDoorEnd();
    if (polledLine.Connect()) polled.fd = polledLine.fd;
  }

  Typist door, baseline;
  std::string seen;
  if (started && doorLine.Connect() && ReadUntil(doorLine.fd, seen, "\f", 5000)) {
    ReadUntil(doorLine.fd, seen, "\x01never", 300);
    bool ready = true;
    if (place == Place::Chat) {
      sysop.PressF10();
      ready = ReadUntil(doorLine.fd, seen, "Sysop CHAT active at", 5000);
      ReadUntil(doorLine.fd, seen, "\x01never", 300);
    }
    if (ready) door.fd = doorLine.fd;
  }
  if (baseLine.Connect()) baseline.fd = baseLine.fd;
  if (door.fd >= 0 && baseline.fd >= 0) {
    TypeInTurn({&door, &baseline, &polled}, o.pacedKeys + 10, seed);
    out.door = Figures(door.us);
    out.baseline = Figures(baseline.us);
    out.polled = Figures(polled.us);
  }
  if (baseLine.fd >= 0 && write(baseLine.fd, "\rQUIT\r", 6) != 6) out.baseline.ok = false;
  WaitFor(base, 3000);
  if (polledBase.pid > 0) {
    if (polledLine.fd >= 0 && write(polledLine.fd, "\rQUIT\r", 6) != 6) out.polled.ok = false;
    WaitFor(polledBase, 3000);
  }
  doorLine.HangUp();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  sysop.Stop();
  RemoveTree(doorNode);
  RemoveTree(baseNode);
  return out;
}

// ---- b3. a hundred doors at the plea's prompt ------------------------------

struct ManyFigures {
  double cpuMsPerS = -1, wakeupsPerS = -1, pssKb = -1, anonKb = -1, fileKb = -1;
  int waiting = 0;
};

// A door's proportional memory: in all, its own (anonymous) pages, and its
// share of the program's pages, which the doors hold in common.
struct Pss {
  long all = 0, anon = 0, file = 0;
};

Pss PssOf(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  Pss p;
  while (std::getline(rollup, line)) {
    std::sscanf(line.c_str(), "Pss: %ld", &p.all);
    std::sscanf(line.c_str(), "Pss_Anon: %ld", &p.anon);
    std::sscanf(line.c_str(), "Pss_File: %ld", &p.file);
  }
  return p;
}

// Starts `count` doors at once, each on its own pty in its own node
// directory, and answers their ANSI probes together; once every one shows
// the ENTER prompt their CPU is sampled over `seconds` and their Pss summed.
ManyFigures ManyDoorsOnce(const std::string& beckon, int count, int seconds) {
  ManyFigures out;
  std::vector<std::unique_ptr<Pty>> ptys;
  std::vector<fs::path> nodes;
  std::vector<Spawned> doors;
  for (int i = 0; i < count; ++i) {
    nodes.push_back(MakeNode("many-" + std::to_string(i), false, false));
    ptys.push_back(std::make_unique<Pty>());
    doors.push_back(Spawn(beckon, {"DOOR.CFG"}, nodes.back(),
                          {{"LINTEL_CONSOLE", "none"}, {"LINTEL_TEST_NO_PAUSES", "1"}},
                          ptys.back()->name));
    ptys.back()->ReleaseSlave();
  }
  std::vector<std::string> seen(static_cast<size_t>(count));
  std::vector<bool> answered(static_cast<size_t>(count)), waiting(static_cast<size_t>(count));
  const auto t0 = Clock::now();
  while (out.waiting < count && MsSince(t0) < 30'000) {
    std::vector<pollfd> p;
    for (auto& pty : ptys) p.push_back({.fd = pty->master, .events = POLLIN, .revents = 0});
    if (poll(p.data(), p.size(), 100) <= 0) continue;
    for (size_t i = 0; i < p.size(); ++i) {
      if ((p[i].revents & POLLIN) == 0) continue;
      char buf[4096];
      ssize_t n = read(p[i].fd, buf, sizeof buf);
      if (n <= 0) continue;
      seen[i].append(buf, static_cast<size_t>(n));
      if (!answered[i] && seen[i].find("\x1b[6n") != std::string::npos) {
        answered[i] = write(p[i].fd, "\x1b[1;1R", 6) == 6;
      }
      if (!waiting[i] && seen[i].find("ENTER") != std::string::npos) {
        waiting[i] = true;
        ++out.waiting;
      }
    }
  }
  if (out.waiting == count) {
    // Let the last prompts finish drawing; then the doors only wait.
    for (int settle = 0; settle < 5; ++settle) {
      for (auto& pty : ptys) ReadUntil(pty->master, seen[0], "\x01never", 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    double cpuBefore = 0, cpuAfter = 0;
    long switchesBefore = 0, switchesAfter = 0;
    Pss pss;
    for (const Spawned& d : doors) {
      ProcSample a = Sample(d.pid);
      cpuBefore += a.cpuMs;
      switchesBefore += a.switches;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    for (const Spawned& d : doors) {
      ProcSample b = Sample(d.pid);
      cpuAfter += b.cpuMs;
      switchesAfter += b.switches;
      const Pss one = PssOf(d.pid);
      pss.all += one.all;
      pss.anon += one.anon;
      pss.file += one.file;
    }
    out.cpuMsPerS = (cpuAfter - cpuBefore) / seconds;
    out.wakeupsPerS = static_cast<double>(switchesAfter - switchesBefore) / seconds;
    out.pssKb = static_cast<double>(pss.all);
    out.anonKb = static_cast<double>(pss.anon);
    out.fileKb = static_cast<double>(pss.file);
  } else {
    std::fprintf(stderr, "only %d of %d doors reached the ENTER prompt\n", out.waiting, count);
  }
  for (auto& pty : ptys) {
    if (write(pty->master, "\r", 1) != 1) std::fprintf(stderr, "a door is gone\n");
  }
  for (auto& pty : ptys) ReadUntil(pty->master, seen[0], "\x01never", 20);
  for (const Spawned& d : doors) WaitFor(d, 5000);
  for (const fs::path& n : nodes) RemoveTree(n);
  return out;
}

// ---- c. start-up and whole runs --------------------------------------------

// From the spawn to the first byte on the caller's pty: the door's start-up
// (its form feed), or the bare C program's one byte ("first").
double FirstByteOnce(const std::string& program, bool isDoor) {
  fs::path node = MakeNode("first", false, true);
  Pty pty;
  Spawned s = Spawn(program, {isDoor ? "DOOR.CFG" : "first"}, node,
                    {{"LINTEL_CONSOLE", "none"}, {"LINTEL_TEST_NO_PAUSES", "1"}}, pty.name);
  pty.ReleaseSlave();
  double ms = -1;
  pollfd p{.fd = pty.master, .events = POLLIN, .revents = 0};
  if (poll(&p, 1, 5000) > 0) ms = MsSince(s.started);
  std::string seen;
  ReadUntil(pty.master, seen, "\x01never", isDoor ? 3000 : 20);
  WaitFor(s, 3000);
  RemoveTree(node);
  return ms;
}

Ended LocalRunOnce(const std::string& program, bool isDoor) {
  fs::path node = MakeNode("local", true, true);
  std::vector<std::string> args;
  if (isDoor) args.push_back("DOOR.CFG");
  Spawned s =
      Spawn(program, args, node, {{"LINTEL_CONSOLE", "none"}, {"LINTEL_TEST_NO_PAUSES", "1"}}, "");
  Ended e = WaitFor(s, 10'000);
  RemoveTree(node);
  return e;
}

ExitMemory LocalRunMemory(const std::string& program, bool isDoor) {
  fs::path node = MakeNode("memory", true, true);
  std::vector<std::string> args;
  if (isDoor) args.push_back("DOOR.CFG");
  ExitMemory m =
      TracedRun(program, args, node, {{"LINTEL_CONSOLE", "none"}, {"LINTEL_TEST_NO_PAUSES", "1"}});
  RemoveTree(node);
  return m;
}

// ---- the table --------------------------------------------------------------

// The machine's 1-minute load average, read at every run of a measure.
double LoadNow() {
  double load[1] = {-1};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

std::string Figure(const std::vector<double>& v, double scale, const std::string& unit) {
  if (v.empty()) return "-";
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  char text[96];
  std::snprintf(text, sizeof text, "%.3f %s (%.3f-%.3f)", Median(v) * scale, unit.c_str(),
                *lo * scale, *hi * scale);
  return text;
}

// One row: the median over the runs with its spread (min-max), the baseline
// the same way, their ratio, the target and the load while it was measured.
void Row(const std::string& what, const std::vector<double>& value, const std::string& unit,
         const std::vector<double>& baseline, const std::string& baselineName,
         const std::string& target, const std::vector<double>& load, double scale = 1) {
  std::string b = "-", r = "-";
  if (!baselineName.empty()) {
    b = Figure(baseline, scale, unit) + " (" + baselineName + ")";
    const double base = Median(baseline);
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2fx", Median(value) / base);
    if (base > 0) r = ratio;
  }
  std::string l = "-";
  if (!load.empty()) {
    const auto [lo, hi] = std::minmax_element(load.begin(), load.end());
    char text[32];
    std::snprintf(text, sizeof text, "%.2f-%.2f", *lo, *hi);
    l = text;
  }
  std::printf("| %s | %s | %s | %s | %s | %s |\n", what.c_str(), Figure(value, scale, unit).c_str(),
              b.c_str(), r.c_str(), target.c_str(), l.c_str());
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
    else if (k == "--paced-keys")
      o.pacedKeys = std::max(100, std::atoi(v.c_str()));
    else if (k == "--doors")
      o.doors = std::max(1, std::atoi(v.c_str()));
    else if (k == "--only")
      o.only = v;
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

void MeasureIdle(const Options& o) {
  std::vector<double> cpu, ticks, wake, busyCpu, busyWake, hwm, load;
  for (int i = 0; i < o.runs; ++i) {
    load.push_back(LoadNow());
    IdleFigures d = IdleOnce(o.beckon, o.idleSeconds, "door");
    IdleFigures b = IdleOnce(o.busyBeckon, o.idleSeconds, "busy");
    cpu.push_back(d.cpuMsPerS);
    ticks.push_back(d.tickCpuMsPerS);
    wake.push_back(d.wakeupsPerS);
    busyCpu.push_back(b.cpuMsPerS);
    busyWake.push_back(b.wakeupsPerS);
    hwm.push_back(d.hwmKb);
    load.push_back(LoadNow());
  }
  Row("CPU at the ENTER prompt (schedstat, every thread)", cpu, "ms/s", busyCpu, "busy poll",
      "<= 0.2 ms/s", load);
  Row("CPU at the ENTER prompt (utime+stime)", ticks, "ms/s", {}, "", "<= 0.2 ms/s", load);
  Row("wake-ups at the ENTER prompt (every thread)", wake, "/s", busyWake, "busy poll", "<= 2 /s",
      load);
  Row("peak RSS (VmHWM), remote run at the prompt", hwm, "MB", {}, "", "<= 1.25 MB", load,
      1.0 / 1024);
}

void MeasureEcho(const Options& o) {
  for (LineKind kind : {LineKind::Pty, LineKind::TcpFd, LineKind::Tcp}) {
    for (bool colour : {false, true}) {
      std::vector<double> dm, dp, bm, bp, load;
      for (int i = 0; i < o.runs; ++i) {
        load.push_back(LoadNow());
        EchoFigures d = EchoOnce(o.echoDoor, true, kind, colour, o.echoes);
        EchoFigures b = EchoOnce(o.echoBaseline, false, kind, colour, o.echoes);
        if (d.ok) dm.push_back(d.medianUs), dp.push_back(d.p99Us);
        if (b.ok) bm.push_back(b.medianUs), bp.push_back(b.p99Us);
      }
      load.push_back(LoadNow());
      const std::string line = LineName(kind) + (colour ? ", coloured" : ", plain");
      const std::string socketTarget = kind != LineKind::Pty && colour ? "; <= 500 us" : "";
      Row("echo delay median, back to back, " + line, dm, "us", bm, "one-write echo",
          "<= 1.1x" + socketTarget, load);
      Row("echo delay p99, back to back, " + line, dp, "us", bp, "one-write echo",
          "<= 1.1x" + socketTarget, load);
    }
  }
}

void MeasureSysopEcho(const Options& o, SysopTerminal terminal, std::vector<Place> places) {
  const std::string where = terminal == SysopTerminal::Tmux ? "sysop's screen on a tmux pane"
                            : terminal == SysopTerminal::DrainedPty ? "sysop's screen on a pty"
                                                                    : "headless";
  // A door in a tmux pane cannot inherit the measure's socket.
  std::vector<LineKind> kinds{LineKind::Pty, LineKind::TcpFd, LineKind::Tcp};
  if (terminal == SysopTerminal::Tmux) kinds.erase(kinds.begin() + 1);
  for (LineKind kind : kinds) {
    for (Place place : places) {
      std::vector<double> dm, dp, bm, bp, pm, pp, load;
      for (int i = 0; i < o.runs; ++i) {
        const unsigned seed = 1000u + static_cast<unsigned>(i);
        load.push_back(LoadNow());
        PairFigures pair = SysopEchoOnce(o, terminal, kind, place, seed);
        const EchoFigures& d = pair.door;
        const EchoFigures& b = pair.baseline;
        if (d.ok) dm.push_back(d.medianUs), dp.push_back(d.p99Us);
        if (b.ok) bm.push_back(b.medianUs), bp.push_back(b.p99Us);
        if (pair.polled.ok) pm.push_back(pair.polled.medianUs), pp.push_back(pair.polled.p99Us);
      }
      load.push_back(LoadNow());
      const std::string line = LineName(kind) + ", typist, " +
                               (place == Place::Chat ? "chat" : "GetInput") + ", " + where;
      const bool targeted = terminal != SysopTerminal::None;
      Row("echo delay median, " + line, dm, "us", bm, "one-write echo", targeted ? "<= 1.1x" : "-",
          load);
      Row("echo delay p99, " + line, dp, "us", bp, "one-write echo", targeted ? "<= 1.5x" : "-",
          load);
      if (place != Place::GetInput) continue;
      // What the door's wait costs by itself: the C echo waiting as the door does.
      const std::string polledLineName =
          LineName(kind) + ", typist, C echo waiting in poll, " + where;
      Row("echo delay median, " + polledLineName, pm, "us", bm, "one-write echo", "-", load);
      Row("echo delay p99, " + polledLineName, pp, "us", bp, "one-write echo", "-", load);
    }
  }
}

void MeasureManyDoors(const Options& o) {
  std::vector<double> cpu, wake, pss, anon, file, load;
  for (int i = 0; i < o.runs; ++i) {
    load.push_back(LoadNow());
    // Long enough for each door's status refresh, which comes every 30 seconds.
    ManyFigures m = ManyDoorsOnce(o.beckon, o.doors, std::max(o.idleSeconds, 31));
    load.push_back(LoadNow());
    if (m.cpuMsPerS < 0) continue;
    cpu.push_back(m.cpuMsPerS);
    wake.push_back(m.wakeupsPerS);
    pss.push_back(m.pssKb);
    anon.push_back(m.anonKb);
    file.push_back(m.fileKb);
  }
  const std::string many = std::to_string(o.doors) + " doors at the ENTER prompt";
  const double perDoor = 1.0 / 1024 / o.doors;
  Row(many + ": total CPU (schedstat, every thread)", cpu, "ms/s", {}, "", "-", load);
  Row(many + ": total wake-ups (every thread)", wake, "/s", {}, "", "-", load);
  Row(many + ": total Pss", pss, "MB", {}, "", "<= 10 MB", load, 1.0 / 1024);
  Row(many + ": Pss per door", pss, "MB", {}, "", "-", load, perDoor);
  Row(many + ":   of it the door's own pages (Pss_Anon)", anon, "MB", {}, "", "-", load, perDoor);
  Row(many + ":   of it its share of the program (Pss_File)", file, "MB", {}, "", "-", load,
      perDoor);
}

void MeasureRuns(const Options& o) {
  std::vector<double> first, firstBare, local, truth, load;
  std::vector<double> hwmDoor, anonDoor, fileDoor, hwmTrue;
  for (int i = 0; i < o.runs * 4; ++i) {
    if (i % 4 == 0) load.push_back(LoadNow());
    first.push_back(FirstByteOnce(o.beckon, true));
    firstBare.push_back(FirstByteOnce(o.echoBaseline, false));
    local.push_back(LocalRunOnce(o.beckon, true).wallMs);
    truth.push_back(LocalRunOnce("/bin/true", false).wallMs);
  }
  for (int i = 0; i < o.runs; ++i) {
    // A run that ptrace could not hold at its exit has no figure (-1).
    ExitMemory d = LocalRunMemory(o.beckon, true);
    if (d.hwmKb >= 0) {
      hwmDoor.push_back(static_cast<double>(d.hwmKb));
      anonDoor.push_back(static_cast<double>(d.anonKb));
      fileDoor.push_back(static_cast<double>(d.fileKb));
    }
    const long trueKb = LocalRunMemory("/bin/true", false).hwmKb;
    if (trueKb >= 0) hwmTrue.push_back(static_cast<double>(trueKb));
  }
  load.push_back(LoadNow());
  Row("start to first byte on the line", first, "ms", firstBare, "a bare C program's first byte",
      "<= 1.5 ms", load);
  Row("whole local run, no pauses", local, "ms", truth, "/bin/true run", "-", load);
  Row("peak RSS (VmHWM), whole local run", hwmDoor, "MB", hwmTrue, "/bin/true", "<= 1.5 MB", load,
      1.0 / 1024);
  Row("  of it at the end: anonymous", anonDoor, "MB", {}, "", "-", load, 1.0 / 1024);
  Row("  of it at the end: file-backed (the program's own code)", fileDoor, "MB", {}, "", "-", load,
      1.0 / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: process_measure --beckon PATH --busy-beckon PATH --echo-door PATH "
                 "--echo-baseline PATH [--runs N] [--idle-seconds S] [--echoes N] [--paced-keys N] "
                 "[--doors N] [--only idle|echo|typist|sysop|tmux|runs|doors]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  std::printf(
      "| measure (median of %d runs; min-max) | value | baseline | ratio | target | 1-min load |\n",
      o.runs);
  std::printf("|---|---|---|---|---|---|\n");
  auto wanted = [&o](const char* group) { return o.only.empty() || o.only == group; };
  if (wanted("idle")) MeasureIdle(o);
  if (wanted("echo")) MeasureEcho(o);
  // The typist's rows that have targets, on their own: the sysop's screen on a pty.
  if (o.only == "typist") MeasureSysopEcho(o, SysopTerminal::DrainedPty, {Place::GetInput});
  if (o.only == "tmux") MeasureSysopEcho(o, SysopTerminal::Tmux, {Place::GetInput, Place::Chat});
  if (wanted("sysop")) {
    MeasureSysopEcho(o, SysopTerminal::None, {Place::GetInput});
    MeasureSysopEcho(o, SysopTerminal::DrainedPty, {Place::GetInput, Place::Chat});
    if (RunQuiet("command -v tmux") == 0) {
      MeasureSysopEcho(o, SysopTerminal::Tmux, {Place::GetInput, Place::Chat});
    }
  }
  if (wanted("runs")) MeasureRuns(o);
  if (wanted("doors")) MeasureManyDoors(o);
  return 0;
}
