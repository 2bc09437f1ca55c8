// RunDoor. Before the drop file names the port, the caller is taken to be
// where COM1's setting puts a remote call, as BBS software writes COM1 for
// every call; start-up tells the router and the console the call's own
// line as soon as it knows it.
#include "door/run_door.h"

#include <new>
#include <vector>

#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/error_trap.h"
#include "door/shutdown.h"
#include "platform/console/local_screen.h"
#include "platform/console/sysop_console.h"
#include "platform/line/inherited_descriptors.h"
#include "platform/line/serial_line.h"
#include "platform/os/clock.h"
#include "platform/os/diagnostic.h"
#include "platform/os/dos.h"
#include "platform/os/file_fault.h"
#include "platform/os/paths.h"
#include "platform/os/run_user.h"
#include "platform/os/settings_check.h"
#include "platform/os/signals.h"
#include "platform/os/terminal_restore.h"

namespace lintel {
namespace {

// LINTEL_LOG names the log; unset it is LINTEL.LOG beside LINTEL.ERR, and
// "none" is no file.
std::string LogPath(platform::Dos& dos) {
  std::string setting = dos.GetEnv("LINTEL_LOG");
  if (setting == "none") return {};
  if (!setting.empty()) return setting;
  return platform::AbsolutePath(platform::ResolvePath("LINTEL.LOG", /*forCreate=*/true).path);
}

// An argument that holds a path shows only its last part: the hint may be
// on a caller's screen. A switch such as /1 stays as it is.
std::string WithoutPath(std::string argument) {
  while (argument.size() > 1 && (argument.back() == '/' || argument.back() == '\\'))
    argument.pop_back();
  const size_t cut = argument.find_last_of("/\\");
  if (cut != std::string::npos && cut > 0) argument.erase(0, cut + 1);
  return argument;
}

std::string CheckHint(int argc, char** argv, const DoorIdentity& identity) {
  if (identity.checkOption.empty()) return {};
  std::string hint = "To see what is wrong, run: " + identity.command + " " + identity.checkOption;
  for (int i = 1; i < argc; ++i) hint.append(" ").append(WithoutPath(argv[i]));
  return hint;
}

void RouteDiagnostics(Door& door, platform::SystemSerialPort& line,
                      platform::SysopConsole& console) {
  const std::string streams = door.dos.GetEnv("LINTEL_STDERR");
  const std::optional<bool> streamsOn = platform::OnOffValue(streams);
  platform::Diagnostics().Configure(LogPath(door.dos), /*systemLog=*/true,
                                    streamsOn.value_or(false));
  const std::vector<platform::FileIdentity> comOne = line.LineFiles(1, {});
  platform::Diagnostics().SetCallerLine(comOne, false);
  for (const std::string& warning : platform::SettingWarnings(door.dos)) platform::Warning(warning);
  if (!streams.empty() && !streamsOn) {
    platform::Warning("LINTEL_STDERR=" + streams +
                      ": wants on or off (or yes/no, true/false, 1/0); a pipe or socket on "
                      "standard error gets nothing");
  }
  const std::string asRoot = platform::RootRunWarning(platform::CurrentDirectory());
  if (!asRoot.empty()) platform::Warning(asRoot);
  console.LineKnown(comOne, false);
  door.lineDecided = [&line, &console](Door& d) {
    std::vector<platform::FileIdentity> files;
    if (d.state.localMode == 0) files = line.LineFiles(d.state.comPort, d.lineDefaults);
    platform::Diagnostics().SetNode(d.state.nodeNumber);
    platform::Diagnostics().SetCallerLine(files, true);
    console.LineKnown(files, true);
  };
}

}  // namespace

int RunDoor(int argc, char** argv, const DoorIdentity& identity,
            const std::function<void(Door&)>& body) {
  // Before anything of the door's own is open, so that no number named as
  // the caller's line can be one of them.
  platform::NoteInheritedDescriptors();
  platform::SetProgramName(identity.command);
  platform::Diagnostics().SetCheckHint(CheckHint(argc, argv, identity));
  platform::InstallHangupHandlers();
  platform::InstallFatalSignalHandlers();

  DoorState state;
  state.programName = identity.name;
  state.programVersion = identity.version;
  platform::SystemDos dos(argc, argv);
  platform::SystemClock clock;
  platform::SystemSerialPort line(dos);
  platform::LocalScreen local;
  platform::SysopConsole console(dos.GetEnv("LINTEL_CONSOLE"), local, clock);
  platform::CarrierLossEvent carrier;
  Door door(state, clock, line, console.Keys(), local, dos, carrier);
  line.SetCarrierEvent(&carrier);
  door.skipPauses = !dos.GetEnv("LINTEL_TEST_NO_PAUSES").empty();
  door.testKeyboardTimeout = ToInt16(ParseNumber(dos.GetEnv("LINTEL_TEST_KEYBOARD_TIMEOUT")));

  int code = 0;
  try {
    try {
      RouteDiagnostics(door, line, console);
      body(door);
      DoorShutdown(door, kNoClosingLines);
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
  console.GiveBack();
  return code;
}

}  // namespace lintel
