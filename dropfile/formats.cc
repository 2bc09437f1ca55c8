// The table of drop-file formats and the look-ups over it.
#include "dropfile/formats.h"

#include <algorithm>
#include <array>

#include "door/base/texts.h"
#include "dropfile/bbsdev.h"
#include "dropfile/callinfo.h"
#include "dropfile/chaintxt.h"
#include "dropfile/door32.h"
#include "dropfile/doorsys.h"
#include "dropfile/dorinfo.h"
#include "dropfile/gtuser.h"
#include "dropfile/pcboard.h"
#include "dropfile/sfdoors.h"
#include "dropfile/userinfo.h"

namespace lintel {
namespace {

// USERINFO.DAT comes with the DOOR.SYS beside it, which it corrects.
void ReadUserinfoWithDoorSys(Door& door, const std::string& path) {
  // DOOR.SYS has to be read first: read second, it would overwrite the corrections and leave
  // dropFileKind as DoorSys.
  ReadDoorSys(door, CompanionDoorSysPath(path));
  ReadUserinfoDat(door, path);
}

// Joins two readers behind the table's single read pointer. GTUSER.BBS itself fills neither port
// nor node, so without the first call both would keep whatever the state held before.
void ReadGtuserWithConfig(Door& door, const std::string& path) {
  ReadGtuserConfigLines(door);
  ReadGtuserBbs(door, path);
}

// Fits WriteDoorSys to the table's write pointer, which passes no path.
void WriteNamedDoorSys(Door& door) { WriteDoorSys(door, door.state.dropFilePath); }

// dropFilePath names the USERINFO.DAT here, so the path of the DOOR.SYS beside it is worked out
// again, as it was for the read.
void WriteCompanionDoorSys(Door& door) {
  WriteDoorSys(door, CompanionDoorSysPath(door.state.dropFilePath));
}

// clang-format off
constexpr DropFileFormat kFormats[] = {
    {.name = "PCBOARD.SYS", .pathEnd = "PCBOARD.SYS", .withinLast12 = false, .kind = PcboardSys,
     .lines = nullptr, .read = ReadPcboardSys, .write = WritePcboardSys, .listed = 1},
    {.name = "USERS.SYS", .pathEnd = "USERS.SYS", .withinLast12 = false, .kind = UsersSys,
     .lines = nullptr, .read = ReadUsersSys, .write = WriteUsersSys, .listed = 0},
    {.name = "DOOR.SYS", .pathEnd = "DOOR.SYS", .withinLast12 = false, .kind = DoorSys,
     .lines = &kDoorSysFormat, .read = ReadDoorSys, .write = WriteNamedDoorSys, .listed = 2},
    {.name = "CALLINFO.BBS", .pathEnd = "CALLINFO.BBS", .withinLast12 = false, .kind = CallinfoBbs,
     .lines = &kCallinfoFormat, .read = ReadCallinfoBbs, .write = WriteCallinfoBbs, .listed = 3},
    {.name = "CHAIN.TXT", .pathEnd = "CHAIN.TXT", .withinLast12 = false, .kind = ChainTxt,
     .lines = &kChainFormat, .read = ReadChainTxt, .write = nullptr, .listed = 7},
    {.name = "DORINFOx.DEF", .pathEnd = "DORINFO", .withinLast12 = true, .kind = DorinfoDef,
     .lines = &kDorinfoFormat, .read = ReadDorinfoDef, .write = WriteDorinfoDef, .listed = 5},
    {.name = "SFDOORS.DAT", .pathEnd = "SFDOORS.DAT", .withinLast12 = false, .kind = SfdoorsDat,
     .lines = &kSfdoorsFormat, .read = ReadSfdoorsDat, .write = WriteSfdoorsDat, .listed = 6},
    {.name = "USERINFO.DAT", .pathEnd = "USERINFO.DAT", .withinLast12 = false, .kind = UserinfoDat,
     .lines = &kUserinfoFormat, .read = ReadUserinfoWithDoorSys, .write = WriteCompanionDoorSys,
     .listed = 4},
    {.name = "GTUSER.BBS", .pathEnd = "GTUSER.BBS", .withinLast12 = false, .kind = GtuserBbs,
     .lines = nullptr, .read = ReadGtuserWithConfig, .write = nullptr, .listed = 8},
    {.name = "DOOR32.SYS", .pathEnd = "DOOR32.SYS", .withinLast12 = false, .kind = Door32Sys,
     .lines = &kDoor32Format, .read = ReadDoor32Sys, .write = nullptr, .listed = 9},
    // Named by the environment (BBSDEV_DRP), never chosen by the path.
    {.name = "BBSDEV.DRP", .pathEnd = "", .withinLast12 = false, .kind = BbsdevDrp,
     .lines = &kBbsdevFormat, .read = ReadBbsdevDrp, .write = nullptr, .listed = -1},
};
// clang-format on

// Any case matches: a variable's value (WWIV's chain.txt) keeps the case it was set in.
bool Matches(const DropFileFormat& f, const std::string& upperPath) {
  // An empty ending would otherwise match every path, and the BBSDEV.DRP row has one.
  if (f.pathEnd.empty()) return false;
  // DORINFO1.DEF is 12 characters long, so the window holds just the file name and the node
  // character may be anything.
  return f.withinLast12 ? Contains(Right(upperPath, 12), f.pathEnd)
                        : EndsWith(upperPath, f.pathEnd);
}

}  // namespace

// The span views the constant table itself, so it and pointers to its rows stay valid for the
// whole run.
std::span<const DropFileFormat> DropFileFormats() { return kFormats; }

// The path is put in capitals once for all rows, as the endings in the table are in capitals. The
// first matching row wins.
const DropFileFormat* FormatOfPath(const std::string& path) {
  const std::string upper = UpperCase(path);
  for (const DropFileFormat& f : kFormats) {
    if (Matches(f, upper)) return &f;
  }
  return nullptr;
}

// Unlike FormatOfPath, this also finds BBSDEV.DRP, since it goes by the kind alone. A kind without
// a row gives nullptr.
const DropFileFormat* FormatOfKind(int16_t kind) {
  for (const DropFileFormat& f : kFormats) {
    if (f.kind == kind) return &f;
  }
  return nullptr;
}

std::string FormatNames(int wrapAfter) {
  // One slot fewer than the rows, because exactly one row is unlisted. The other rows must use
  // each place from 0 to 9 once: a gap would leave a null pointer for the loop below to follow,
  // and a place past the end would write outside the array. A second unlisted row needs this size
  // changed.
  std::array<const DropFileFormat*, std::size(kFormats) - 1> inList{};
  for (const DropFileFormat& f : kFormats) {
    if (f.listed >= 0) inList[static_cast<size_t>(f.listed)] = &f;
  }
  std::string names;
  for (size_t i = 0; i < inList.size(); ++i) {
    // The last name is joined by " or " alone; the names between get a comma, then a blank or the
    // line end. With wrapAfter 3 the text runs "USERS.SYS, PCBOARD.SYS, DOOR.SYS," and
    // CALLINFO.BBS starts the next line. A wrapAfter of 9 or more never breaks, as the last name
    // takes no line end.
    if (i > 0) names += i + 1 == inList.size() ? " or " : ",";
    if (i > 0 && i + 1 < inList.size()) {
      names += wrapAfter > 0 && static_cast<int>(i) == wrapAfter ? "\r\n" : " ";
    }
    names += inList[i]->name;
  }
  return names;
}

}  // namespace lintel
