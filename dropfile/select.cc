// Drop-file selection by the end of the path, the write-back by the kind
// that was read, and the shared line reader of the text formats.
//
// Error labels: 2000 ReadDropFile, 2010 the chosen reader; 2050
// ReadTextLines, 2060 opening, 2070 reading the lines; 3000 WriteDropFile,
// 3010 the chosen writer.
#include "dropfile/select.h"

#include <string_view>

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "door/base/text_record_file.h"
#include "dropfile/callinfo.h"
#include "dropfile/chaintxt.h"
#include "dropfile/door32.h"
#include "dropfile/doorsys.h"
#include "dropfile/dorinfo.h"
#include "dropfile/gtuser.h"
#include "dropfile/local_message.h"
#include "dropfile/pcboard.h"
#include "dropfile/sfdoors.h"
#include "dropfile/text_rules.h"
#include "dropfile/userinfo.h"
#include "platform/os/diagnostic.h"

namespace lintel {
namespace {

constexpr int kLightRed = 12;
constexpr int kBlack = 0;

// How a format with a size check refuses a file that is too short.
struct TooShortRule {
  int16_t kind;
  int foreground;  // -1: the colour the screen has
  int pauseMs;     // a pause that a key ends early, 0 for none
};

constexpr TooShortRule kTooShort[] = {
    {.kind = DoorSys, .foreground = -1, .pauseMs = 0},
    {.kind = CallinfoBbs, .foreground = kLightRed, .pauseMs = 3000},
    {.kind = DorinfoDef, .foreground = kLightRed, .pauseMs = 0},
};

[[noreturn]] void RefuseShortFile(Door& door, const std::string& path, int32_t size,
                                  int32_t minimumSize) {
  TooShortRule rule{.kind = NoDropFile, .foreground = -1, .pauseMs = 0};
  for (const TooShortRule& r : kTooShort) {
    if (r.kind == door.state.dropFileKind) rule = r;
  }
  ShowLocalMessage(door, "Error reading " + path, rule.foreground, kBlack);
  const std::string why = "Error reading " + path + ": it holds " + std::to_string(size) +
                          " bytes, and a drop file of its kind has at least " +
                          std::to_string(minimumSize) +
                          ": the BBS wrote it empty or cut short; line 1 of " + door.configName +
                          " names it as " + door.dropFileLine;
  platform::Diagnostic(why);
  // The door's terminal may be the caller's: the file by its name alone.
  platform::Diagnostics().SetTrapMessage(
      "Error reading " + path.substr(path.find_last_of("/\\") + 1), why);
  if (rule.pauseMs > 0) PauseForKey(door, rule.pauseMs);
  EndProgram();
}

[[noreturn]] void ConfigurationError(Door& door) {
  const std::string why = "Configuration error! No format is known for " + door.dropFileLine +
                          " (line 1 of " + door.configName +
                          "): name one of USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, "
                          "USERINFO.DAT, DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT, GTUSER.BBS or "
                          "DOOR32.SYS there, or set BBSDEV_DRP to the path of a BBSDEV.DRP";
  platform::Diagnostic(why);
  platform::Diagnostics().SetTrapMessage("Configuration error!", why);
  door.local.Bell();
  door.local.Print("\r\n");
  door.local.Print(
      "Configuration error!  You must specify the path to one of the following:\r\n"
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
      "DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT, GTUSER.BBS or DOOR32.SYS,\r\n"
      "or set BBSDEV_DRP to the path of a BBSDEV.DRP.\r\n");
  door.local.Present();
  Delay(door, 3);
  EndProgram();
}

void ReadUserinfoWithDoorSys(Door& door, const std::string& path) {
  ReadDoorSys(door, CompanionDoorSysPath(path));
  ReadUserinfoDat(door, path);
}

void ReadGtuserWithConfig(Door& door, const std::string& path) {
  ReadGtuserConfigLines(door);
  ReadGtuserBbs(door, path);
}

using Reader = void (*)(Door&, const std::string&);

// The selection tests, tried in this order on the end of the whole path.
struct Selection {
  std::string_view end;
  bool withinLast12;  // the text may stand anywhere in the last 12 characters
  Reader read;
};

constexpr Selection kSelections[] = {
    {.end = "PCBOARD.SYS", .withinLast12 = false, .read = ReadPcboardSys},
    {.end = "USERS.SYS", .withinLast12 = false, .read = ReadUsersSys},
    {.end = "DOOR.SYS", .withinLast12 = false, .read = ReadDoorSys},
    {.end = "CALLINFO.BBS", .withinLast12 = false, .read = ReadCallinfoBbs},
    {.end = "CHAIN.TXT", .withinLast12 = false, .read = ReadChainTxt},
    {.end = "DORINFO", .withinLast12 = true, .read = ReadDorinfoDef},
    {.end = "SFDOORS.DAT", .withinLast12 = false, .read = ReadSfdoorsDat},
    {.end = "USERINFO.DAT", .withinLast12 = false, .read = ReadUserinfoWithDoorSys},
    {.end = "GTUSER.BBS", .withinLast12 = false, .read = ReadGtuserWithConfig},
    {.end = "DOOR32.SYS", .withinLast12 = false, .read = ReadDoor32Sys},
};

bool Matches(const Selection& s, const std::string& path) {
  return s.withinLast12 ? Contains(Right(path, 12), s.end) : EndsWith(path, s.end);
}

}  // namespace

void ReadDropFile(Door& door, const std::string& path) {
  Labelled(2000, [&] {
    for (const Selection& s : kSelections) {
      if (Matches(s, path)) {
        Labelled(2010, [&] { s.read(door, path); });
        return;
      }
    }
    ConfigurationError(door);
  });
}

std::vector<std::string> ReadTextLines(Door& door, const std::string& path, int16_t count,
                                       MissingLines missing, int32_t minimumSize) {
  return Labelled(2050, [&] {
    TextRecordFile file =
        Labelled(2060, [&] { return TextRecordFile::OpenForInput(path, Sharing::Shared); });
    if (const int32_t size = file.Length(); minimumSize > 0 && size < minimumSize) {
      file.Close();
      RefuseShortFile(door, path, size, minimumSize);
    }
    std::vector<std::string> lines(static_cast<size_t>(count > 0 ? count : 0));
    Labelled(2070, [&] {
      for (std::string& line : lines) {
        if (missing == MissingLines::Empty && file.AtEnd()) break;
        line = Trim(file.ReadLine());
      }
    });
    file.Close();
    return lines;
  });
}

void WriteDropFile(Door& door) {
  Labelled(3000, [&] {
    DoorState& s = door.state;
    Labelled(3010, [&] {
      switch (s.dropFileKind) {
        case PcboardSys: WritePcboardSys(door); return;
        case UsersSys: WriteUsersSys(door); return;
        case DoorSys: WriteDoorSys(door, s.dropFilePath); return;
        case CallinfoBbs: WriteCallinfoBbs(door); return;
        case ChainTxt: return;
        case DorinfoDef: WriteDorinfoDef(door); return;
        case SfdoorsDat: WriteSfdoorsDat(door); return;
        case UserinfoDat: WriteDoorSys(door, CompanionDoorSysPath(s.dropFilePath)); return;
        case GtuserBbs: return;
        case Door32Sys: return;
        case BbsdevDrp: return;
        default:
          ShowLocalMessage(door, "Error writing System File!!");
          platform::Diagnostic(
              "Error writing System File!!: no drop file was read, so none is "
              "written back");
          Delay(door, 4);
          return;
      }
    });
  });
}

}  // namespace lintel
