// GTUSER.BBS reader: the items of its one line between blanks found in
// turn, the security level from the first character, and the minutes left
// from the smaller time limit less the minutes since logon.
//
// Error labels: 2700 ReadGtuserConfigLines, 2710 line 5, 2720 line 6;
// 2750 ReadGtuserBbs, 2760 reading the line, 2770 the items.
#include "dropfile/gtuser.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "door/base/text_record_file.h"
#include "dropfile/text_rules.h"

namespace lintel {
namespace {

// The security level of the line's first character: the first of a range
// gives top, each later character one less.
struct LevelRange {
  char from;
  char to;
  int32_t top;
};
constexpr LevelRange kLevels[] = {
    {.from = '0', .to = '9', .top = 62},
    {.from = 'A', .to = 'Z', .top = 52},
    {.from = 'a', .to = 'z', .top = 26},
};
constexpr int32_t kOtherLevel = 63;

int32_t LevelOf(char first) {
  for (const LevelRange& r : kLevels) {
    if (first >= r.from && first <= r.to) return r.top - (first - r.from);
  }
  return kOtherLevel;
}

// Where the search for each blank starts, counted from the one before it:
// the date item (b6 to b7) is searched from two characters past b6.
constexpr std::array<size_t, 9> kSearchFrom{0, 1, 1, 1, 1, 1, 2, 1, 1};

// Positions (from 0) of the nine blanks; a line with fewer has no items.
std::array<size_t, 9> FindBlanks(const std::string& line) {
  std::array<size_t, 9> blanks{};
  size_t from = 0;
  for (size_t i = 0; i < blanks.size(); ++i) {
    size_t at = line.find(' ', i == 0 ? 0 : from + kSearchFrom[i]);
    if (at == std::string::npos) {
      RaiseDoorError(kIllegalFunctionCall,
                     "GTUSER.BBS has fewer than the nine blanks between its ten items");
    }
    blanks[i] = at;
    from = at;
  }
  return blanks;
}

std::string ItemBetween(const std::string& line, size_t from, size_t to) {
  return Trim(std::string_view(line).substr(from, to - from));
}

void ReadSpeedItem(DoorState& s, const std::string& item) {
  size_t comma = item.find(',');
  if (comma != std::string::npos) {
    s.lockedBaudRate = TrimLeft(item.substr(0, comma));
    s.baudRate = TrimRight(item.substr(comma + 1));
  } else {
    s.baudRate = item;
  }
  if (Contains(item, "LOCAL")) s.baudRate = "LOCAL";
}

}  // namespace

void ReadGtuserConfigLines(Door& door) {
  Labelled(2700, [&] {
    DoorState& s = door.state;
    TextRecordFile& config = door.configFile;
    Labelled(2710, [&] {
      if (config.IsOpen() && !config.AtEnd()) {
        s.comPortText = config.ReadLine();
        s.comPort = Number16(s.comPortText);
      }
    });
    Labelled(2720, [&] {
      if (config.IsOpen() && !config.AtEnd()) s.nodeNumber = Number16(config.ReadLine());
    });
    s.comPort = std::max<int16_t>(s.comPort, 1);
    s.nodeNumber = std::max<int16_t>(s.nodeNumber, 1);
  });
}

void ReadGtuserBbs(Door& door, const std::string& path) {
  Labelled(2750, [&] {
    DoorState& s = door.state;
    s.dropFileKind = GtuserBbs;
    std::string line = Labelled(2760, [&] {
      TextRecordFile file = TextRecordFile::OpenForInput(path, Sharing::Shared);
      std::string text = Trim(file.ReadLine());
      file.Close();
      return text;
    });
    Labelled(2770, [&] {
      if (line.empty()) RaiseDoorError(kIllegalFunctionCall, "GTUSER.BBS is empty");
      s.securityLevel = LevelOf(line[0]);
      const std::array<size_t, 9> b = FindBlanks(line);
      s.firstName = ItemBetween(line, b[0], b[1]);
      s.lastName = ItemBetween(line, b[1], b[2]);
      if (s.lastName == ";") s.lastName = " ";
      s.callerName = s.firstName + " " + s.lastName;
      ReadSpeedItem(s, ItemBetween(line, b[3], b[4]));
      if (ItemBetween(line, b[4], b[5]) == "ANSI") s.colorEnabled = -1;
      s.lastCallDate = ItemBetween(line, b[5], b[6]);
      int32_t firstLimit = Number16(ItemBetween(line, b[6], b[7]));
      int32_t secondLimit = Number16(ItemBetween(line, b[7], b[8]));
      s.logonTimeText = Right(line, 5);
      s.logonMinute = MinuteOfText(s.logonTimeText);
      int32_t elapsed = MinuteOfDay(door) - s.logonMinute;
      if (elapsed < 0) elapsed += 1440;
      s.minutesLeftAtStart = Clamp16(std::min(firstLimit, secondLimit) - elapsed);
      s.localDisplay = -1;
    });
  });
}

}  // namespace lintel
