// A door on the toolkit that reports every input it reads: after start-up
// and the ANSI probe it reads lines with GetInput and shows each as
// "got" and its bytes in hex, then how the input ended, until the caller
// types QUIT.
#include <cstdio>
#include <string>

#include "lintel/lintel.h"

namespace {

std::string Hex(const std::string& text) {
  std::string out;
  char buf[4];
  for (unsigned char c : text) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out.empty() ? "-" : out;
}

void Flow(lintel::Door& door) {
  lintel::DoorStartup(door);
  lintel::DetectAnsi(door);
  door.state.colorEnabled = -1;
  lintel::ShowText(door, "Type away", 15, 0, /*blink=*/0, /*bell=*/0, /*row=*/0, /*column=*/0,
                   /*newLineAfter=*/1, /*centre=*/0, /*caseMode=*/0);
  for (;;) {
    const lintel::InputEnd end = lintel::GetInput(door, 0, 0, 10, 0);
    if (door.state.inputResult == "QUIT") break;
    const std::string report = "got " + Hex(door.state.inputResult) + " end " +
                               std::to_string(static_cast<int>(end)) + ".";
    door.state.rawTextOnce = 1;
    lintel::ShowText(door, report, 14, 0, /*blink=*/0, /*bell=*/0, /*row=*/0, /*column=*/0,
                     /*newLineAfter=*/1, /*centre=*/0, /*caseMode=*/0);
  }
  lintel::DoorShutdown(door, lintel::kNoClosingLines);
}

}  // namespace

int main(int argc, char** argv) {
  return lintel::RunDoor(argc, argv, {.command = "input-report", .name = "Input", .version = " v1"},
                         Flow);
}
