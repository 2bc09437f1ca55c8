// Runs the real beckon binary as a Linux BBS runs a door: in a node
// directory of its own, with the caller on the door's stdio through a pty
// and, when asked, the sysop's screen on a second pty. The caller's screen
// is a libvterm terminal fed with everything the door sends.
#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace e2e {

class VirtualTerminal {
 public:
  VirtualTerminal(int rows = 25, int cols = 80);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;
  void Feed(const std::string& bytes);
  void SetUtf8(bool on);
  // The text of a row (1-based), trailing blanks removed.
  std::string Row(int row) const;
  std::string Text() const;
  struct CellInfo {
    uint32_t ch;
    int fg;  // palette index 0-15, or -1
    int bg;
    bool blink;
    bool bold;
  };
  CellInfo Cell(int row, int col) const;
  // What the terminal answers (the reply to a cursor-position request).
  std::string TakeOutput();

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_, cols_;
};

struct DoorRun {
  std::filesystem::path nodeDir;
  std::filesystem::path program;  // the real beckon when empty (a launcher script, say)
  std::vector<std::string> args;  // after the program name
  std::map<std::string, std::string> env;
  bool sysopPty = false;                  // LINTEL_CONSOLE names a second pty
  int sysopRows = 25, sysopColumns = 80;  // its size
  bool answerProbe = true;                // the caller's terminal answers ESC [6n
  bool callerUtf8 = false;                // the caller's terminal decodes UTF-8
  bool consoleOnCallersLine = false;      // LINTEL_CONSOLE names the caller's own pty
  std::filesystem::path stderrPath;       // descriptor 2 goes to this file, not the caller's pty
  bool withoutRoot = false;               // run as root, the door runs as nobody (whom modes stop)
};

class DoorProcess {
 public:
  explicit DoorProcess(const DoorRun& run);
  ~DoorProcess();
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  // Reads what the door sent for up to ms, feeding the caller's terminal.
  void Pump(int ms);
  // Pumps until the caller's screen holds text, or ms passes.
  bool WaitForText(const std::string& text, int ms);
  bool WaitForSysopText(const std::string& text, int ms);
  void Send(const std::string& bytes);
  // Keys typed on the sysop's terminal.
  void SendSysop(const std::string& bytes);
  // The caller hangs up: the pty master is closed.
  void HangUp();
  void Signal(int sig);
  // Waits for the door to end; returns the exit code, or -1 on timeout
  // (the door is then killed), or 128 + signal.
  int Wait(int ms);
  // Whether the door has ended, without waiting.
  bool Exited();

  const std::string& CallerBytes() const { return callerBytes_; }
  VirtualTerminal& Caller() { return caller_; }
  VirtualTerminal& Sysop() { return sysop_; }
  pid_t pid() const { return child_.pid(); }
  // The pty slaves' names: the door's stdio, and the sysop's terminal.
  const std::string& CallerPtyName() const { return callerName_; }
  const std::string& SysopPtyName() const { return sysopName_; }

 private:
  void PumpSysop();
  ChildProcess child_;
  int master_ = -1;
  int sysopMaster_ = -1;
  std::string callerBytes_;
  std::string callerName_, sysopName_;
  VirtualTerminal caller_;
  VirtualTerminal sysop_;
  bool answerProbe_ = true;
};

// A caller on a pty of its own, whose slave the test hands to the door (by
// path or inherited as a descriptor), with libvterm answering the door's
// cursor-position request.
class PtyCaller {
 public:
  PtyCaller();
  ~PtyCaller();
  PtyCaller(const PtyCaller&) = delete;
  PtyCaller& operator=(const PtyCaller&) = delete;
  const std::string& Path() const { return path_; }
  int SlaveFd() const { return slave_; }
  void Pump(int ms);
  bool WaitFor(const std::string& text, int ms);
  void Type(const std::string& bytes);
  std::string Text() const { return term_.Text(); }
  const std::string& Bytes() const { return bytes_; }

 private:
  int master_ = -1, slave_ = -1;
  std::string path_;
  std::string bytes_;
  VirtualTerminal term_;
};

// A fresh node directory under the system's temporary directory.
std::filesystem::path MakeNodeDir(const std::string& name);
void WriteFile(const std::filesystem::path& p, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& p);
std::filesystem::path BeckonBinary();

// A DOOR.SYS of 52 lines for a caller; "LOCAL" as speed for a local call.
std::string DoorSys(const std::string& callerName, const std::string& speed, int minutesLeft = 60);
// The text with one of its CR LF lines (1-based) replaced.
std::string WithLine(const std::string& text, int line, const std::string& value);

bool Contains(const std::string& text, const std::string& part);
using Clock = std::chrono::steady_clock;
int MsSince(Clock::time_point t);

// A node directory for a call of JOHN DOE: DOOR.CFG naming DOOR.SYS, the
// plea mode, an empty exempt list and an empty count file. Removed at the end.
struct TestNode {
  std::filesystem::path dir;
  explicit TestNode(const std::string& name, const std::string& speed = "38400",
                    const std::string& mode = "0");
  ~TestNode();
  TestNode(const TestNode&) = delete;
  TestNode& operator=(const TestNode&) = delete;
  // A headless run with the fixed pauses taken out.
  DoorRun Run() const;
  // The run of node n sharing this directory's count files: DOORn.CFG names
  // NODEn/DOOR.SYS, a drop file of its own (made on the first call), as a
  // BBS keeps one drop file per node.
  DoorRun RunAsNode(int n) const;
  std::string Counts() const;
  std::vector<std::string> DropLines() const;
};

}  // namespace e2e
