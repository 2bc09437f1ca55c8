// Captures what a caller receives from the real door: runs beckon on a pty
// in a fresh copy of a node directory, answers its ANSI probe, records every
// byte until the screen shows a given text, presses ENTER, and writes the
// recording to a file (for pictures made with an ANSI renderer). With
// --flatten the recording is played on an ANSI screen first and written as
// that screen, cell by cell, for renderers that do not fill a cleared
// screen with the current background as terminals do.
//
//   capture_caller [--flatten] BECKON NODE_DIR OUT_FILE [TEXT]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/console/local_screen.h"

namespace {

// The screen as ANSI text: every cell with its own colours, each row placed.
std::string Flatten(const std::string& stream) {
  lintel::platform::LocalScreen screen;
  screen.Write(stream);
  static constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string out = "\x1b[0m";
  for (int row = 1; row <= 24; ++row) {
    out += "\x1b[" + std::to_string(row) + ";1H";
    for (int col = 1; col <= 80; ++col) {
      lintel::platform::Cell cell = screen.ReadCell(row, col);
      const int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
      out += "\x1b[0;" + std::string(fg >= 8 ? "1;" : "") + ((cell.attr & 0x80) ? "5;" : "") +
             std::to_string(30 + kAnsiOrder[fg & 7]) + ";" + std::to_string(40 + kAnsiOrder[bg]) +
             "m";
      out += static_cast<char>(cell.ch == 0 ? ' ' : cell.ch);
    }
  }
  return out + "\x1b[0m";
}

long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

int main(int argc, char** argv) {
  const bool flatten = argc > 1 && std::string(argv[1]) == "--flatten";
  if (flatten) {
    --argc;
    ++argv;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: capture_caller [--flatten] BECKON NODE_DIR OUT_FILE [TEXT]\n");
    return 2;
  }
  const std::string beckon = argv[1], node = argv[2], out = argv[3];
  const std::string until = argc > 4 ? argv[4] : "Continue";
  int master = -1;
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(node.c_str()) != 0) _exit(120);
    setenv("LINTEL_CONSOLE", "none", 1);
    setenv("LINTEL_TEST_NO_PAUSES", "1", 1);
    execl(beckon.c_str(), beckon.c_str(), "DOOR.CFG", static_cast<char*>(nullptr));
    _exit(121);
  }
  std::string stream;
  bool answered = false, pressed = false;
  const long end = NowMs() + 10'000;
  while (NowMs() < end) {
    struct pollfd p {
      master, POLLIN, 0
    };
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    stream.append(buf, static_cast<size_t>(n));
    if (!answered && stream.find("\x1b[6n") != std::string::npos) {
      answered = write(master, "\x1b[1;1R", 6) == 6;
    }
    if (!pressed && stream.find(until) != std::string::npos) {
      FILE* f = std::fopen(out.c_str(), "wb");
      if (f == nullptr) break;
      const std::string recording = flatten ? Flatten(stream) : stream;
      std::fwrite(recording.data(), 1, recording.size(), f);
      std::fclose(f);
      pressed = write(master, "\r", 1) == 1;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return pressed && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
