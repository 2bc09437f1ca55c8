// The wall's screens and files on the toolkit's routines: ShowFormatted
// keeps each caller's name and words as they stand, EditLine draws the
// field, UpdateSharedFile guards ONELINER.DAT against other nodes, and
// LogActivity notes each one-liner.
#include "wall.h"

#include <algorithm>

namespace oneliners {
namespace {

constexpr const char* kWallFile = "ONELINER.DAT";
constexpr const char* kLogFile = "ONELINER.LOG";

std::vector<OneLiner> ReadRecords(lintel::TextRecordFile& in) {
  std::vector<OneLiner> lines;
  while (!in.AtEnd()) {
    OneLiner line;
    line.name = in.ReadField();
    if (in.AtEnd()) break;  // a record cut short by a crash elsewhere
    line.text = in.ReadField();
    lines.push_back(std::move(line));
  }
  return lines;
}

void DrawWall(lintel::Door& door, const WallSettings& settings) {
  lintel::ClearScreen(door, 0);
  lintel::Show(door, settings.title,
               {.foreground = 14, .row = 1, .centre = true, .lineEnd = true, .colourCodes = false});
  lintel::NewLines(door, 1);
  const std::vector<OneLiner> wall = ReadWall(door);
  const size_t first = wall.size() > static_cast<size_t>(settings.shown)
                           ? wall.size() - static_cast<size_t>(settings.shown)
                           : 0;
  if (first == wall.size()) {
    lintel::Show(door, "The wall is empty: be the first!", {.foreground = 7, .lineEnd = true});
  }
  for (size_t i = first; i < wall.size(); ++i) {
    // The name in light cyan, the words in white; neither is read for colour codes.
    lintel::ShowFormatted(door, {.foreground = 7, .lineEnd = true}, "@{}@: {}", wall[i].name,
                          wall[i].text);
  }
  lintel::NewLines(door, 1);
}

}  // namespace

WallSettings LoadWallSettings(const std::string& path) {
  const lintel::DoorSettings ini = lintel::DoorSettings::Load(path);
  WallSettings s;
  s.title = ini.Text("Title", s.title);
  s.shown = std::clamp(ini.Number("Shown", s.shown), 1, 18);
  s.maxLength = std::clamp(ini.Number("MaxLength", s.maxLength), 10, 70);
  s.kept = std::max(ini.Number("Kept", s.kept), s.shown);
  return s;
}

std::vector<OneLiner> ReadWall(lintel::Door& door) {
  std::vector<OneLiner> wall;
  lintel::UpdateSharedFile(door, kWallFile,
                           [&wall](lintel::TextRecordFile& in, lintel::TextRecordFile&) {
                             wall = ReadRecords(in);
                             return lintel::SharedFileChange::Keep;
                           },
                           {.ifMissing = lintel::IfMissing::Create});
  return wall;
}

void AddOneLiner(lintel::Door& door, const OneLiner& line, int kept) {
  lintel::UpdateSharedFile(
      door, kWallFile,
      [&](lintel::TextRecordFile& in, lintel::TextRecordFile& out) {
        std::vector<OneLiner> wall = ReadRecords(in);
        wall.push_back(line);
        const size_t drop =
            wall.size() > static_cast<size_t>(kept) ? wall.size() - static_cast<size_t>(kept) : 0;
        for (size_t i = drop; i < wall.size(); ++i) {
          // A quote in a name or a one-liner would end its item early.
          out.WriteRecord({lintel::RecordText(wall[i].name), lintel::RecordText(wall[i].text)});
        }
        return lintel::SharedFileChange::Replace;
      },
      {.ifMissing = lintel::IfMissing::Create});
}

void VisitWall(lintel::Door& door, const WallSettings& settings) {
  DrawWall(door, settings);
  if (lintel::AskYesNo(door, "Add a one-liner?", false)) {
    lintel::Show(door, "Your one-liner:", {.foreground = 11, .lineEnd = true});
    const lintel::EditResult edit = lintel::EditLine(
        door,
        {.length = static_cast<int16_t>(settings.maxLength), .foreground = 15, .background = 1});
    if (edit.end == lintel::InputEnd::Enter && !edit.text.empty()) {
      AddOneLiner(door, {.name = door.state.callerName, .text = edit.text}, settings.kept);
      lintel::LogActivity(door, kLogFile, lintel::Format("wrote \"{}\"", edit.text));
      DrawWall(door, settings);
    }
  }
  lintel::Pause(door);
}

}  // namespace oneliners
