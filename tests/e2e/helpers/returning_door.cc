// A door on the toolkit whose flow returns instead of ending the door
// itself: it starts up from the configuration its command line names,
// shows one line and returns, so RunDoor has to end the call in order.
#include "lintel/lintel.h"

int main(int argc, char** argv) {
  return lintel::RunDoor(argc, argv,
                         {.command = "returning-door", .name = "Returning", .version = " v1"},
                         [](lintel::Door& door) {
                           lintel::DoorStartup(door);
                           lintel::ShowText(door, "Returning now", 15, 0, /*blink=*/0, /*bell=*/0,
                                            /*row=*/0, /*column=*/0, /*newLineAfter=*/1,
                                            /*centre=*/0, /*caseMode=*/0);
                         });
}
