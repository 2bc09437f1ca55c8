// Draws on the sysop's terminal (descriptors 0 and 1) and then ends the way
// argv[1] says: exit, error, hangup, segv or abort. The console restore test
// runs it on a pty and checks the terminal was given back every time.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/console/console_select.h"
#include "platform/console/local_screen.h"
#include "platform/os/clock.h"
#include "platform/os/signals.h"
#include "platform/os/terminal_restore.h"

using namespace lintel::platform;

namespace {

void Draw(LocalScreen& local) {
  local.Write("\x1b[2J\x1b[1;44;37m\xc9\xcd\xcd\xbb Console demo \x1b[0m\r\n");
  local.SetCursorVisible(false);
  local.PutText(25, 1, 0x70, "status line");
  local.Present();
}

int Run(const char* mode) {
  SystemClock clock;
  LocalScreen local;
  ConsoleChoice console = SelectConsole("tty", {});
  if (!console.error.empty()) {
    std::fprintf(stderr, "%s\n", console.error.c_str());
    return 2;
  }
  local.AttachPresenter(std::move(console.presenter));
  Draw(local);
  if (std::strcmp(mode, "exit") == 0) return 0;
  if (std::strcmp(mode, "error") == 0) throw std::runtime_error("a run-time error");
  if (std::strcmp(mode, "hangup") == 0) {
    raise(SIGHUP);
    while (!HangupSignalled()) clock.Wait({}, 10);
    return 0;
  }
  if (std::strcmp(mode, "segv") == 0) raise(SIGSEGV);
  if (std::strcmp(mode, "abort") == 0) std::abort();
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 3;
  InstallFatalSignalHandlers();
  InstallHangupHandlers();
  try {
    return Run(argv[1]);
  } catch (const std::exception&) {
    // As the error trap ends the door: give the terminals back, exit 0, no unwinding.
    RestoreAllTerminals();
    std::exit(0);
  }
}
