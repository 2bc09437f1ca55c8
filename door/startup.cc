// Start-up and configuration. The local messages here go straight to the
// local screen: the line is not open yet, so nothing reaches the caller.
// Labels: 10 entry, 20 command tail, 30 configuration file, 40 drop file,
// 50 line opened.
#include "door/startup.h"

#include <algorithm>
#include <vector>

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/base/texts.h"
#include "door/base/time_figures.h"
#include "door/carrier.h"
#include "door/config_line.h"
#include "door/input.h"
#include "door/shutdown.h"
#include "dropfile/bbsdev.h"
#include "dropfile/local_message.h"
#include "dropfile/neighbours.h"
#include "dropfile/refusal.h"
#include "dropfile/select.h"
#include "platform/os/diagnostic.h"
#include "platform/os/file_fault.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "screen/clear.h"

namespace lintel {
namespace {

// A message that starts with the door's own form of a path starts with the
// form the sysop wrote instead; the paths tried stay as they were.
void InSysopsWords(std::string& text, const std::string& doorForm, const std::string& written) {
  if (!doorForm.empty() && text.starts_with(doorForm)) text.replace(0, doorForm.size(), written);
}

[[noreturn]] void OldDos(Door& door) {
  door.local.Bell();
  door.local.Clear();
  door.local.Print("\r\nThis program requires the use of DOS 3.x and above!!\r\n");
  door.local.Bell();
  platform::Diagnostic("This program requires the use of DOS 3.x and above!!");
  Delay(door, 3);
  DoorShutdown(door, kNoClosingLines);
}

[[noreturn]] void NoConfiguration(Door& door) {
  door.local.Clear();
  door.local.Bell();
  door.local.SetCursor(20, 20);
  door.local.Print("No Configuration file has been specified!");
  const std::string program = platform::ProgramName().empty() ? "door" : platform::ProgramName();
  const std::string why =
      "No Configuration file has been specified! Name it on the door's command line in the "
      "BBS's door setup (" +
      program + " DOOR.CFG [/n])";
  platform::Diagnostic(why);
  platform::Diagnostics().SetTrapMessage("No Configuration file has been specified!", why);
  Delay(door, 3);
  door.local.Present();
  EndProgram();
}

// A Windows editor's "Unicode" is UTF-16: every other byte of it would be
// dropped as NUL and the rest read as a path starting with the mark's bytes.
void RefuseUtf16(const std::string& configName, const std::string& line1) {
  for (const char* mark : {"\xFF\xFE", "\xFE\xFF"}) {
    if (line1.starts_with(mark)) {
      RaiseDoorError(kTypeMismatch, configName +
                                        " is saved as UTF-16 text (it starts with the bytes " +
                                        (mark[0] == '\xFF' ? "FF FE" : "FE FF") +
                                        "): save it as plain text (ASCII or UTF-8)");
    }
  }
}

void ReadConfigurationLines(Door& door, const std::string& configName) {
  DoorState& s = door.state;
  door.configFile = TextRecordFile::OpenForInput(configName, Sharing::Shared);
  std::string line1 = door.configFile.ReadLine();
  RefuseUtf16(configName, line1);
  std::string line2 = door.configFile.ReadLine();
  // Lines 3 and 4, the sysop's name, must be there but play no further part.
  door.configFile.ReadLine();
  door.configFile.ReadLine();
  door.dropFileLine = Trim(line1);
  const DropFilePath drop = DropFilePathFromLine(line1, door.dos);
  s.dropFilePath = drop.path;
  // One line for them all, each name once: a line of many names is still one warning.
  std::vector<std::string> names;
  for (const std::string& name : drop.unset) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  if (!names.empty()) {
    std::string list;
    for (const std::string& name : names) list.append(list.empty() ? "" : ", ").append(name);
    platform::Warning("line 1 of " + door.configName + ": " + list +
                      (names.size() == 1 ? " is" : " are") +
                      " not set in the door's environment, so " +
                      (names.size() == 1 ? "it stays" : "they stay") + " as written");
  }
  s.bbsName = Trim(line2);
}

void ReadConfiguration(Door& door, const std::string& configName) {
  try {
    ReadConfigurationLines(door, configName);
  } catch (DoorError& e) {
    if (e.detail ==
        platform::DescribeFileFault(configName, e.errNumber, platform::FileAction::Read))
      e.detail =
          platform::DescribeFileFault(door.configName, e.errNumber, platform::FileAction::Read);
    InSysopsWords(e.detail, configName, door.configName);
    if (e.errNumber == kInputPastEnd) {
      e.detail +=
          "; a configuration file has 4 lines: the drop file's path, the BBS's name, "
          "and the sysop's first and last name";
    } else if (e.errNumber == kFileNotFound || e.errNumber == kPathNotFound) {
      e.detail +=
          ": the door's command line names it, relative to the directory the BBS "
          "starts the door in";
    }
    throw;
  }
}

// The drop file is where the configuration's first line says: a failure
// there names that line as the sysop wrote it.
void ReadTheDropFile(Door& door) {
  DoorState& s = door.state;
  try {
    ReadDropFile(door, s.dropFilePath);
  } catch (DoorError& e) {
    const std::string written = DropFilePathFromLine(door.dropFileLine, door.dos).written;
    const std::string line = "line 1 of " + door.configName;
    if (e.detail ==
        platform::DescribeFileFault(s.dropFilePath, e.errNumber, platform::FileAction::Read)) {
      // The drop file itself, said again in the sysop's letters; a drive
      // without its setting says its own fix.
      e.detail = platform::DescribeFileFault(written, e.errNumber, platform::FileAction::Read);
      // Only a file that is not where the line says is mended in that line.
      const bool notThere = e.errNumber == kFileNotFound || e.errNumber == kPathNotFound;
      if (notThere && e.detail.find(": set LINTEL_DRIVE_") == std::string::npos) {
        e.detail += ": make " + line + " (" + door.dropFileLine +
                    ") the path where the BBS writes its drop file";
      }
    } else {
      InSysopsWords(e.detail, s.dropFilePath, written);
      e.detail += "; " + line + " names the drop file as " + door.dropFileLine;
    }
    throw;
  }
}

void WarnOfNewerDropFiles(Door& door) {
  const std::vector<NewerDropFile> newer = NewerDropFiles(door.state.dropFilePath);
  if (newer.empty()) return;
  platform::Warning(
      NewerDropFilesWarning(DropFilePathFromLine(door.dropFileLine, door.dos).written, newer));
}

// One call per drop file: a second door on it would serve the other node's
// caller and count that caller twice.
void HoldDropFile(Door& door, const std::string& path) {
  const platform::Resolved resolved = platform::ResolvePath(path, false);
  if (resolved.errNumber != 0) return;  // the reader says what is missing
  pid_t holder = 0;
  if (door.callLock.Take(resolved.path, holder) == 0) return;
  RaiseDoorError(
      kPermissionDenied,
      path + " (" + platform::AbsolutePath(resolved.path) + ") is in use by another call" +
          (holder != 0 ? ": process " + std::to_string(holder) + " runs the door on it now" : "") +
          "; this call was refused and nobody counted. Nodes that share one configuration "
          "share its drop file: give each node its own configuration (or one whose line 1 "
          "names the node's drop file by a variable, such as %SBBSNODE%DOOR.SYS)");
}

}  // namespace

CommandTail ParseCommandTail(const std::string& tail, const std::string& irqVariable) {
  CommandTail result;
  size_t slash = tail.find('/');
  if (slash != std::string::npos) {
    result.irqGiven = true;
    const std::string digits =
        tail.find("%IRQ%") != std::string::npos ? irqVariable : tail.substr(slash + 1, 1);
    result.irq = ToInt16(ParseNumber(digits));
  }
  size_t blank = tail.find(' ');
  result.configName = Trim(blank == std::string::npos ? tail : tail.substr(0, blank));
  return result;
}

void DoorStartup(Door& door) {
  DoorState& s = door.state;
  Labelled(10, [&] {
    platform::DosVersion version = door.dos.Version();
    if (std::max(version.major, 1) < 3) OldDos(door);
    s.minutesAdjust = 0;
    s.crlf = "\r\n";
    s.startMinute = MinuteOfDay(door);
    s.lastActivitySecond = SecondsOfDay(door);
  });
  CheckEvents(door);

  CommandTail tail = Labelled(
      20, [&] { return ParseCommandTail(door.dos.CommandTail(), door.dos.GetEnv("IRQ")); });
  if (tail.irqGiven) s.irq = tail.irq;
  door.configName = ParseCommandTail(door.dos.TypedTail(), {}).configName;
  if (tail.configName.empty()) NoConfiguration(door);

  Labelled(30, [&] { ReadConfiguration(door, tail.configName); });
  CheckEvents(door);
  // A BBS that writes BBSDEV.DRP names it in the environment; that file then
  // takes the place of the configuration's drop file (line 2 still gives the
  // BBS name).
  Labelled(40, [&] {
    try {
      const std::string bbsdev = door.dos.GetEnv("BBSDEV_DRP");
      HoldDropFile(door, bbsdev.empty() ? s.dropFilePath : bbsdev);
      if (bbsdev.empty()) {
        ReadTheDropFile(door);
        WarnOfNewerDropFiles(door);
      } else {
        ReadBbsdevDrp(door, bbsdev);
      }
    } catch (const DropFileRefusal& refusal) {
      ShowRefusal(door, refusal);
    }
  });
  CheckEvents(door);

  if (s.firstName.empty()) {
    size_t blank = s.callerName.find(' ');
    if (blank != std::string::npos) s.firstName = s.callerName.substr(0, blank);
  }
  s.localMode = s.baudRate == "LOCAL" ? 1 : 0;
  // The time check reads minutesLeft from the first key on; with the local
  // display off no status update would have worked it out yet.
  RecomputeTimeFigures(door);
  if (door.lineDecided) door.lineDecided(door);

  if (s.localMode == 1) {
    ClearScreen(door, 0);
    CheckEvents(door);
    return;
  }
  Labelled(50, [&] {
    door.line.SetDefaults(door.lineDefaults);
    platform::OpenResult opened = door.line.Open(s.comPort, s.irq, 8, 0, 0, 2);
    if (!opened.ok()) {
      // A hang-up that cut the opening short ends the call as a carrier loss, not an error.
      CheckEvents(door);
      RaiseDoorError(opened.errNumber, opened.detail);
    }
    door.line.SetSendStallLimit(KeyboardTimeoutSeconds(door) * 1000);
  });
  ArmCarrierEvent(door);
  ClearScreen(door, 0);
  CheckEvents(door);
}

}  // namespace lintel
