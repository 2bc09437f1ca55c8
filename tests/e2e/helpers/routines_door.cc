// A door on the toolkit's routines, one after another: its settings, a
// formatted greeting, an ANSI art file, a yes/no question, the line
// editor, a hot-key menu, a count in a shared file, a line in its activity
// log and a pause. The end-to-end tests drive it as a caller would.
#include "lintel/lintel.h"

namespace {

void Flow(lintel::Door& door) {
  lintel::DoorStartup(door);
  lintel::DetectAnsi(door);
  door.state.colorEnabled = -1;
  const lintel::DoorSettings settings = lintel::DoorSettings::Load("ROUTINES.INI");
  lintel::ShowFormatted(door, {.lineEnd = true}, "Hello @{}@, welcome to {}!",
                        door.state.callerName, settings.Text("Title", "Routines"));
  lintel::ShowFile(door, "ART.ANS");
  lintel::NewLines(door, 1);
  std::string wrote = "nothing";
  if (lintel::AskYesNo(door, "Edit a line?", true)) {
    wrote = lintel::EditLine(door, {.length = 20}).text;
  }
  lintel::ShowFormatted(door, {.lineEnd = true}, "You wrote [{}]", wrote);
  const char key = lintel::AskHotKey(door, "Pick (A) or (B): ", "AB");
  int count = 0;
  lintel::UpdateSharedFile(door, "COUNT.DAT",
                           [&count](lintel::TextRecordFile& in, lintel::TextRecordFile& out) {
                             count = (in.AtEnd() ? 0 : static_cast<int>(in.ReadNumber())) + 1;
                             out.WriteRecord({int32_t{count}});
                             return lintel::SharedFileChange::Replace;
                           },
                           {.ifMissing = lintel::IfMissing::Create});
  lintel::LogActivity(door, "ROUTINES.LOG", lintel::Format("picked {} wrote {}", key, wrote));
  lintel::ShowFormatted(door, {.lineEnd = true}, "Run {} done.", count);
  lintel::Pause(door);
  lintel::DoorShutdown(door, lintel::kNoClosingLines);
}

}  // namespace

int main(int argc, char** argv) {
  return lintel::RunDoor(argc, argv, {.command = "routines", .name = "Routines", .version = " v1"},
                         Flow);
}
