// The end-to-end harness: the real binary on ptys, libvterm as the caller.
#include "tests/support/door_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

namespace e2e {
namespace fs = std::filesystem;

namespace {
// Runs the door on a pseudo-terminal and plays its caller, with a second pty for the sysop on
// request. Bytes read from the caller's master go to callerBytes_ and into a libvterm screen,
// whose replies are written back, so a cursor-position request gets its answer. Nothing reads in
// the background: output stays in the pty until Pump or one of the waiting methods built on it
// runs. TestNode lays out the files and yields a DoorRun, from which DoorProcess forks the child;
// PtyCaller plays the caller without starting a process.
int ColourIndex(const VTermColor& c) {
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -1;
}
}  // namespace

VirtualTerminal::VirtualTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 0);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() { vterm_free(vt_); }

void VirtualTerminal::SetUtf8(bool on) { vterm_set_utf8(vt_, on ? 1 : 0); }

void VirtualTerminal::Feed(const std::string& bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

std::string VirtualTerminal::TakeOutput() {
  char buf[256];
  std::string out;
  size_t n;
  while ((n = vterm_output_read(vt_, buf, sizeof buf)) > 0) out.append(buf, n);
  return out;
}

std::string VirtualTerminal::Row(int row) const {
  std::string text;
  for (int col = 1; col <= cols_; ++col) {
    uint32_t ch = Cell(row, col).ch;
    // One character per column keeps positions usable: index 4 of the text is column 5. An empty
    // cell holds 0 and becomes a blank.
    text += ch == 0 ? ' ' : (ch < 128 ? static_cast<char>(ch) : '?');
  }
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::string VirtualTerminal::Text() const {
  std::string all;
  // Rows are joined by a newline, so a search does not find words that wrap from one row to the
  // next.
  for (int row = 1; row <= rows_; ++row) all += Row(row) + "\n";
  return all;
}

VirtualTerminal::CellInfo VirtualTerminal::Cell(int row, int col) const {
  VTermScreenCell cell;
  VTermPos pos{row - 1, col - 1};
  vterm_screen_get_cell(screen_, pos, &cell);
  VTermColor fg = cell.fg, bg = cell.bg;
  return CellInfo{cell.chars[0], ColourIndex(fg), ColourIndex(bg), cell.attrs.blink != 0,
                  cell.attrs.bold != 0};
}

DoorProcess::DoorProcess(const DoorRun& run) : answerProbe_(run.answerProbe) {
  if (run.callerUtf8) caller_.SetUtf8(true);
  sysop_.SetUtf8(true);
  int sysopSlave = -1;
  if (run.sysopPty) {
    char name[128];
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(run.sysopRows);
    ws.ws_col = static_cast<unsigned short>(run.sysopColumns);
    if (openpty(&sysopMaster_, &sysopSlave, name, nullptr, &ws) == 0) sysopName_ = name;
    fcntl(sysopMaster_, F_SETFL, O_NONBLOCK);
  }
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  // The child gets the slave as descriptors 0 to 2 and as its controlling terminal, so closing the
  // master later hangs up the line.
  const pid_t pid = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (sysopSlave >= 0) close(sysopSlave);
    if (chdir(run.nodeDir.c_str()) != 0) _exit(120);
    constexpr gid_t kNobody = 65534;
    // Order matters: setuid comes last, since after it the process has no right left to change its
    // groups.
    if (run.withoutRoot && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(123);
    for (const auto& [k, v] : run.env) setenv(k.c_str(), v.c_str(), 1);
    // Comes after run.env so that the pty's name replaces the "none" that TestNode::Run puts
    // there.
    if (!sysopName_.empty()) setenv("LINTEL_CONSOLE", sysopName_.c_str(), 1);
    if (run.consoleOnCallersLine) setenv("LINTEL_CONSOLE", ttyname(0), 1);
    if (!run.stderrPath.empty()) {
      int fd = open(run.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, 2) < 0) _exit(122);
      close(fd);
    }
    std::string bin = run.program.empty() ? BeckonBinary().string() : run.program.string();
    // argv points into bin and args, so neither may change before execv; args is copied because
    // execv wants writable strings.
    std::vector<char*> argv{bin.data()};
    std::vector<std::string> args = run.args;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(121);
  }
  child_ = ChildProcess(pid);
  // The door is given the sysop's slave by name, so this copy is not needed. While nobody has the
  // slave open, Linux fails reads on the master with EIO, which PumpSysop takes as nothing to
  // read.
  if (sysopSlave >= 0) close(sysopSlave);
  fcntl(master_, F_SETFL, O_NONBLOCK);
  if (const char* name = ptsname(master_)) callerName_ = name;
}

DoorProcess::~DoorProcess() {
  child_.Kill();
  if (master_ >= 0) close(master_);
  if (sysopMaster_ >= 0) close(sysopMaster_);
}

// Drains the sysop's pty until the nonblocking read finds nothing. Unlike the caller's terminal,
// this one's replies are not sent back.
void DoorProcess::PumpSysop() {
  if (sysopMaster_ < 0) return;
  char buf[4096];
  for (;;) {
    ssize_t n = read(sysopMaster_, buf, sizeof buf);
    if (n <= 0) break;
    sysop_.Feed(std::string(buf, static_cast<size_t>(n)));
  }
}

// The loop body runs before the deadline is tested, so Pump(0) still collects waiting output, up
// to one buffer of 4096 bytes from the caller's pty.
void DoorProcess::Pump(int ms) {
  const int64_t end = NowMs() + ms;
  do {
    PumpSysop();
    if (master_ < 0) return;
    struct pollfd p {
      master_, POLLIN, 0
    };
    int left = static_cast<int>(std::max<int64_t>(0, end - NowMs()));
    // Waits at most 20 ms at a time, so that the sysop's pty is drained regularly while the
    // caller's is quiet.
    if (poll(&p, 1, std::min(left, 20)) > 0) {
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) {
        std::string bytes(buf, static_cast<size_t>(n));
        callerBytes_ += bytes;
        caller_.Feed(bytes);
        // Taken even when replies are off, so they do not pile up in libvterm.
        std::string reply = caller_.TakeOutput();
        if (answerProbe_ && !reply.empty()) Send(reply);
        // In a do-while loop this goes to the deadline test, so a door that writes without pause
        // cannot hold Pump past its time.
        continue;
      }
      // On Linux a master whose slave has been closed by its last holder gives EIO, not 0; EAGAIN
      // and EINTR merely mean no data yet.
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        // The door's side is gone (it exited).
        PumpSysop();
        return;
      }
    }
  } while (NowMs() < end);
  PumpSysop();
}

bool DoorProcess::WaitForText(const std::string& text, int ms) {
  const int64_t end = NowMs() + ms;
  while (NowMs() < end) {
    // Looks at the screen as it stands, so text that was overwritten or scrolled away within one
    // pump is missed; CallerBytes keeps the whole stream.
    if (caller_.Text().find(text) != std::string::npos) return true;
    Pump(50);
  }
  return caller_.Text().find(text) != std::string::npos;
}

bool DoorProcess::WaitForSysopText(const std::string& text, int ms) {
  const int64_t end = NowMs() + ms;
  while (NowMs() < end) {
    PumpSysop();
    if (sysop_.Text().find(text) != std::string::npos) return true;
    Pump(50);
  }
  return sysop_.Text().find(text) != std::string::npos;
}

void DoorProcess::Send(const std::string& bytes) {
  if (master_ >= 0 && write(master_, bytes.data(), bytes.size()) < 0) {
    // The door may already be gone; the test judges by its exit.
  }
}

void DoorProcess::SendSysop(const std::string& bytes) {
  if (sysopMaster_ >= 0 && write(sysopMaster_, bytes.data(), bytes.size()) < 0) {
    // As for Send.
  }
}

void DoorProcess::HangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void DoorProcess::Signal(int sig) { child_.Signal(sig); }

int DoorProcess::Wait(int ms) {
  const int64_t end = NowMs() + ms;
  // Pumping while waiting keeps the pty from filling up, which would block the door in a write and
  // stop it from exiting.
  while (!child_.Exited()) {
    if (NowMs() >= end) {
      child_.Kill();
      Pump(0);
      return -1;
    }
    Pump(20);
  }
  // Output written just before the exit can still be in the pty, so it is read before the code is
  // returned.
  Pump(50);
  return child_.Code();
}

bool DoorProcess::Exited() { return child_.Exited(); }

PtyCaller::PtyCaller() {
  char name[128];
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  // The slave stays open here, so the master does not fail with EIO when the door closes its own
  // copy.
  if (openpty(&master_, &slave_, name, nullptr, &ws) == 0) path_ = name;
  fcntl(master_, F_SETFL, O_NONBLOCK);
}

PtyCaller::~PtyCaller() {
  close(master_);
  close(slave_);
}

void PtyCaller::Pump(int ms) {
  const int64_t end = NowMs() + ms;
  do {
    struct pollfd p {
      master_, POLLIN, 0
    };
    // The end of the door is not looked for, so Pump lasts its full time.
    if (poll(&p, 1, 20) > 0) {
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) {
        bytes_.append(buf, static_cast<size_t>(n));
        term_.Feed(std::string(buf, static_cast<size_t>(n)));
        std::string reply = term_.TakeOutput();
        if (!reply.empty()) Type(reply);
      }
    }
  } while (NowMs() < end);
}

bool PtyCaller::WaitFor(const std::string& text, int ms) {
  const int64_t end = NowMs() + ms;
  while (NowMs() < end) {
    if (term_.Text().find(text) != std::string::npos) return true;
    Pump(50);
  }
  return term_.Text().find(text) != std::string::npos;
}

void PtyCaller::Type(const std::string& bytes) {
  if (write(master_, bytes.data(), bytes.size()) < 0) {
    // The door may be gone; the test judges by what it saw.
  }
}

fs::path MakeNodeDir(const std::string& name) {
  // The process id keeps parallel test programs apart; within one, names must differ, since a
  // directory of the same name is removed first.
  fs::path dir =
      fs::temp_directory_path() / ("beckon-e2e-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  // A file that cannot be opened yields an empty string, as does an empty one.
  ss << in.rdbuf();
  return ss.str();
}

fs::path BeckonBinary() { return fs::path(LINTEL_BINARY_DIR) / "beckon"; }

std::string WithLine(const std::string& text, int line, const std::string& value) {
  std::string out;
  size_t at = 0;
  for (int n = 1; at < text.size(); ++n) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    out += (n == line ? value : text.substr(at, end - at)) + "\r\n";
    at = end + 2;
  }
  return out;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int MsSince(Clock::time_point t) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

std::string DoorSys(const std::string& callerName, const std::string& speed, int minutesLeft) {
  const bool local = speed == "LOCAL";
  std::vector<std::string> lines = {local ? "COM0:" : "COM1:",
                                    local ? "0" : speed,
                                    "8",
                                    "1",
                                    local ? "0" : "38400",
                                    "Y",
                                    "Y",
                                    "Y",
                                    "Y",
                                    callerName,
                                    "SPRINGFIELD, USA",
                                    "555-123-4567",
                                    "555-987-6543",
                                    "SECRET",
                                    "100",
                                    "42",
                                    "12/19/26",
                                    std::to_string(minutesLeft * 60),
                                    std::to_string(minutesLeft),
                                    "GR",
                                    "24",
                                    "N",
                                    "",
                                    "",
                                    "",
                                    "1",
                                    "0",
                                    "0",
                                    "0",
                                    "0",
                                    "5",
                                    "0",
                                    "C:\\BBS\\",
                                    "C:\\BBS\\GEN\\",
                                    "SYSOP",
                                    "JOHNNY",
                                    "00:00",
                                    "Y",
                                    "Y",
                                    "Y",
                                    "14",
                                    "0",
                                    "12/31/99",
                                    "10:00",
                                    "12:00",
                                    "9999",
                                    "0",
                                    "0",
                                    "0",
                                    "",
                                    "0",
                                    "0"};
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

TestNode::TestNode(const std::string& name, const std::string& speed, const std::string& mode) {
  dir = MakeNodeDir(name);
  WriteFile(dir / "DOOR.CFG", "DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n");
  WriteFile(dir / "DOOR.SYS", DoorSys("JOHN DOE", speed));
  WriteFile(dir / "BECK!.SYS", mode + "\r\n");
  WriteFile(dir / "BECK!.SPE", "");
  WriteFile(dir / "BECK!.USR", "0\r\n");
}

TestNode::~TestNode() { fs::remove_all(dir); }

DoorRun TestNode::Run() const {
  DoorRun run;
  run.nodeDir = dir;
  run.args = {"DOOR.CFG"};
  run.env = {{"LINTEL_CONSOLE", "none"}, {"LINTEL_TEST_NO_PAUSES", "1"}};
  return run;
}

DoorRun TestNode::RunAsNode(int n) const {
  const std::string node = "NODE" + std::to_string(n);
  const std::string config = "DOOR" + std::to_string(n) + ".CFG";
  // The config file marks a node already made, so a later call keeps its drop file as it is. The
  // first call for node 2 copies DOOR.SYS as it stands then to NODE2/DOOR.SYS and writes
  // DOOR2.CFG.
  if (!fs::exists(dir / config)) {
    fs::create_directory(dir / node);
    fs::copy_file(dir / "DOOR.SYS", dir / node / "DOOR.SYS");
    WriteFile(dir / config, node + "/DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n");
  }
  DoorRun run = Run();
  run.args = {config};
  return run;
}

std::string TestNode::Counts() const { return ReadFile(dir / "BECK!.USR"); }

std::vector<std::string> TestNode::DropLines() const {
  std::vector<std::string> lines;
  const std::string text = ReadFile(dir / "DOOR.SYS");
  size_t at = 0, end;
  // Blank lines are kept, so line n of the file is element n - 1; text after the last CR LF is
  // left out.
  while ((end = text.find("\r\n", at)) != std::string::npos) {
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace e2e
