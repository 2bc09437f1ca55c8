// DoorShutdown. A carrier loss noticed at one of its check points starts it
// again with "N" through CarrierLost; the interrupted exit never continues.
// Labels: 500 entry and release, 510 closing lines, 520 write-back.
#include "door/shutdown.h"

#include <cmath>

#include "door/base/door_error.h"
#include "door/base/texts.h"
#include "door/base/time_figures.h"
#include "door/carrier.h"
#include "dropfile/select.h"
#include "screen/display.h"

namespace lintel {
namespace {

// Blanks that centre the measuring text in 80 columns, a half going to even.
std::string Pad(std::string measuring) {
  if (measuring.size() > 78) measuring.resize(78);
  const double width = (80.0 - static_cast<double>(measuring.size())) / 2.0;
  return std::string(static_cast<size_t>(std::nearbyint(width)), ' ');
}

void ClosingLines(Door& door) {
  DoorState& s = door.state;
  const bool ansi = s.ansiDetected == -1;
  NewLines(door, 1);
  CheckEvents(door);
  const std::string thanks = "Thank you for using ^" + s.programName + "^";
  if (ansi) {
    ShowText(door, thanks, 14, 0, /*blink=*/0, /*bell=*/0, /*row=*/0, /*column=*/0,
             /*newLineAfter=*/1, /*centre=*/1, /*caseMode=*/0);
  } else {
    ShowText(door, Pad("Thank YOU FOR USING " + s.programName) + thanks, 14, 0, /*blink=*/0,
             /*bell=*/0, /*row=*/0, /*column=*/0, /*newLineAfter=*/1, /*centre=*/0, /*caseMode=*/0);
  }
  CheckEvents(door);
  NewLines(door, 1);
  CheckEvents(door);
  const std::string bbs = Trim(s.bbsName);
  const std::string reloads = "Please wait while |" + bbs + "| reloads.";
  if (ansi) {
    ShowText(door, reloads, 11, 0, /*blink=*/0, /*bell=*/0, /*row=*/0, /*column=*/0,
             /*newLineAfter=*/0, /*centre=*/1, /*caseMode=*/0);
  } else {
    ShowText(door, Pad("PLEASE WAIT WHILE " + bbs + " RELOADS.") + reloads, 11, 0, /*blink=*/0,
             /*bell=*/0, /*row=*/0, /*column=*/0, /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
  }
  CheckEvents(door);
  ShowText(door, " ", 15, 0, /*blink=*/0, /*bell=*/0, /*row=*/0, /*column=*/0, /*newLineAfter=*/1,
           /*centre=*/0, /*caseMode=*/0);
  CheckEvents(door);
}

}  // namespace

void DoorShutdown(Door& door, const std::string& mode) {
  Labelled(500, [&] {
    if (door.configFile.IsOpen()) door.configFile.Close();
    CheckEvents(door);
    if (mode == "Y" || mode == "y") Labelled(510, [&] { ClosingLines(door); });
    // The figures the write-back reports are only as fresh as the last
    // status update, which a short call with the display off never ran.
    RecomputeTimeFigures(door);
    Labelled(520, [&] { WriteDropFile(door); });
    CheckEvents(door);
    if (door.state.localMode == 0) door.line.Close();
  });
  door.local.Present();
  EndProgram();
}

}  // namespace lintel
