// ReportError and the module traps in front of it.
#include "door/error_trap.h"

#include <string>

#include "door/base/text_record_file.h"
#include "platform/os/diagnostic.h"
#include "screen/error_text.h"

namespace lintel {
namespace {

// The labels of the modules outside the door core start here (error_trap.h).
constexpr int16_t kFirstModuleLabel = 1000;

void AppendErrorLog(Door& door, int16_t errNumber, int16_t errLine) {
  TextRecordFile log = TextRecordFile::OpenForAppend("LINTEL.ERR", Sharing::Shared);
  log.PrintLine({std::string("Lintel: ERROR # "), errNumber, std::string(" in Line"), errLine,
                 std::string(" ON "), door.clock.DateText(), std::string(" AT "),
                 door.clock.TimeText()});
  log.Close();
}

}  // namespace

void ReportError(Door& door, int16_t errNumber, int16_t errLine, std::string_view detail) {
  ShowErrorMessage(door, errNumber);

  std::string message = "error " + std::to_string(errNumber) + " (" +
                        std::string(SysopErrorText(errNumber)) + ") at line " +
                        std::to_string(errLine);
  if (!detail.empty()) message.append(": ").append(detail);
  platform::Diagnostic(message);
  // The sysop's screen goes when the terminal is given back; the message and why stay.
  platform::Diagnostics().SetTrapMessage(std::string(ErrorText(errNumber)) + "  Aborting.......",
                                         message);

  // The log is the trap's last word: when it cannot be written the message
  // has been shown already, and the door still ends in order.
  try {
    AppendErrorLog(door, errNumber, errLine);
  } catch (const DoorError& logError) {
    std::string why = "cannot write LINTEL.ERR: error " + std::to_string(logError.errNumber) +
                      " (" + std::string(SysopErrorText(logError.errNumber)) + ")";
    if (!logError.detail.empty()) why.append(": ").append(logError.detail);
    platform::Diagnostic(why);
  }

  // The port must not stay hooked once the program has ended.
  if (door.line.IsOpen()) door.line.Close();
  door.local.Present();
  EndProgram();
}

void DoorCoreTrap(Door& door, const DoorError& error) {
  door.local.Clear();
  ReportError(door, error.errNumber, error.errLine, error.detail);
}

void ModuleTrap(Door& door, const DoorError& error) {
  ReportError(door, error.errNumber, error.errLine, error.detail);
}

void ErrorTrap(Door& door, const DoorError& error) {
  if (error.errLine >= kFirstModuleLabel) ModuleTrap(door, error);
  DoorCoreTrap(door, error);
}

}  // namespace lintel
