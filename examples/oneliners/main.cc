// The One-Liner Wall: a door on the installed Lintel toolkit. It starts up
// from the configuration the command line names (DOOR.CFG in the current
// directory when none), shows the wall of the last one-liners in colour,
// lets the caller add one, and ends in order.
#include <lintel/lintel.h>

#include "wall.h"

namespace {

void Flow(lintel::Door& door) {
  lintel::DoorState& s = door.state;
  s.keyboardTimeout = 180;
  lintel::DoorStartup(door);
  lintel::DetectAnsi(door);
  s.colorEnabled = s.ansiDetected;
  const oneliners::WallSettings settings = oneliners::LoadWallSettings("ONELINER.INI");
  lintel::LogActivity(door, "ONELINER.LOG", "came to the wall");
  oneliners::VisitWall(door, settings);
  lintel::DoorShutdown(door, lintel::kShowClosingLines);
}

}  // namespace

int main(int argc, char** argv) {
  char config[] = "DOOR.CFG";
  char* withConfig[] = {argv[0], config, nullptr};
  if (argc < 2) {
    argc = 2;
    argv = withConfig;
  }
  return lintel::RunDoor(argc, argv,
                         {.command = "oneliners", .name = "One-Liners", .version = " v1.0"}, Flow);
}
