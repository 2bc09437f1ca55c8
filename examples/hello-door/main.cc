// Hello Door: the smallest whole door on the Lintel toolkit. It starts up
// from the configuration the command line names (DOOR.CFG in the current
// directory when none), greets the caller by the name in the drop file in
// colour, waits at the toolkit's ENTER prompt and ends in order: the
// closing lines, the drop file written back, the line given back.
#include <lintel/lintel.h>

namespace {

void Hello(lintel::Door& door) {
  lintel::DoorState& s = door.state;
  s.keyboardTimeout = 120;  // seconds without a key before the caller is sent back
  lintel::DoorStartup(door);

  // A caller whose terminal answers the probe gets colour; the others get
  // the same text without escape sequences.
  lintel::DetectAnsi(door);
  s.colorEnabled = s.ansiDetected;
  lintel::ClearScreen(door, 0);
  lintel::DrawBox(door, /*top=*/8, /*left=*/20, /*bottom=*/12, /*right=*/60, /*frameStyle=*/2,
                  /*frameForeground=*/11, /*frameBackground=*/1, /*fillForeground=*/15,
                  /*fillBackground=*/1, /*fillChar=*/32, /*shadow=*/1, /*title=*/"Hello Door",
                  /*titleForeground=*/14, /*titleBackground=*/1);
  // The name is shown as the BBS wrote it: no character of it is taken as
  // one of ShowText's colour codes.
  s.rawTextOnce = 1;
  lintel::ShowText(door, "Hello, " + s.callerName + "!", 14, 1, /*blink=*/0, /*bell=*/0,
                   /*row=*/10, /*column=*/0, /*newLineAfter=*/0, /*centre=*/1, /*caseMode=*/0);
  lintel::PressEnterPrompt(door);
  lintel::DoorShutdown(door, lintel::kShowClosingLines);
}

}  // namespace

int main(int argc, char** argv) {
  // With nothing on the command line the door reads DOOR.CFG here.
  char config[] = "DOOR.CFG";
  char* withConfig[] = {argv[0], config, nullptr};
  if (argc < 2) {
    argc = 2;
    argv = withConfig;
  }
  return lintel::RunDoor(
      argc, argv, {.command = "hello-door", .name = "Hello Door", .version = " v1.0"}, Hello);
}
