// The beckon program: builds the door from the machine's services, runs the
// main flow, and turns the ways it can end into an exit code with the line
// and the sysop's terminal always given back.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/main_flow.h"
#include "app/usage.h"
#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/error_trap.h"
#include "platform/os/clock.h"
#include "platform/os/diagnostic.h"
#include "platform/console/console_select.h"
#include "platform/os/dos.h"
#include "platform/console/local_screen.h"
#include "platform/console/presenter.h"
#include "platform/line/serial_line.h"
#include "platform/os/signals.h"
#include "platform/os/terminal_restore.h"

namespace {

using namespace lintel;

// The keyboard of whatever console is chosen, chosen once the line is known.
class ConsoleKeyboard final : public platform::Keyboard {
 public:
  void Use(std::unique_ptr<platform::Keyboard> keyboard) { inner_ = std::move(keyboard); }
  std::string ReadKey() override { return inner_ ? inner_->ReadKey() : std::string(); }
  int WaitFd() const override { return inner_ ? inner_->WaitFd() : -1; }
  int PendingMs() override { return inner_ ? inner_->PendingMs() : -1; }

 private:
  std::unique_ptr<platform::Keyboard> inner_;
};

void AttachConsole(Door& door, ConsoleKeyboard& keyboard, bool lineOnStdio) {
  platform::ConsoleChoice choice =
      platform::SelectConsole(door.dos.GetEnv("LINTEL_CONSOLE"), lineOnStdio, door.clock);
  if (!choice.error.empty()) RaiseDoorError(kDeviceUnavailable, choice.error);
  if (choice.presenter) door.local.AttachPresenter(std::move(choice.presenter));
  if (choice.keyboard) keyboard.Use(std::move(choice.keyboard));
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetProgramName("beckon");
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(beckon::UsageText(), stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(beckon::VersionText(), stdout);
    return 0;
  }

  platform::InstallHangupHandlers();
  platform::InstallFatalSignalHandlers();

  DoorState state;
  platform::SystemDos dos(argc, argv);
  platform::SystemClock clock;
  platform::SystemSerialPort line(dos);
  platform::LocalScreen local;
  ConsoleKeyboard keyboard;
  platform::CarrierLossEvent carrier;
  Door door(state, clock, line, keyboard, local, dos, carrier);
  line.SetCarrierEvent(&carrier);
  door.skipPauses = !dos.GetEnv("LINTEL_TEST_NO_PAUSES").empty();
  door.testKeyboardTimeout = ToInt16(ParseNumber(dos.GetEnv("LINTEL_TEST_KEYBOARD_TIMEOUT")));

  int code = 0;
  try {
    try {
      // An explicit console shows the door's screen from the first message on;
      // the default depends on the line, which start-up finds out.
      const bool explicitConsole = !dos.GetEnv("LINTEL_CONSOLE").empty();
      if (explicitConsole) AttachConsole(door, keyboard, false);
      door.lineDecided = [&](Door& d) {
        if (explicitConsole) return;
        const bool lineOnStdio =
            d.state.localMode == 0 && line.LineOnStdio(d.state.comPort, d.lineDefaults);
        AttachConsole(d, keyboard, lineOnStdio);
      };
      beckon::RunBeckon(door);
    } catch (const DoorError& error) {
      ErrorTrap(door, error);
    } catch (const std::bad_alloc&) {
      DoorCoreTrap(door, DoorError{kOutOfMemory, 0, "out of memory"});
    }
  } catch (const DoorExit& exit) {
    code = exit.code;
  }
  line.Close();
  local.Present();
  return code;
}
