// The One-Liner Wall, the door's own part apart from its main: the wall
// of the last one-liners callers left, and a new one added with the line
// editor. Every node of the BBS shares the wall's files in the door's
// folder: ONELINER.DAT (the one-liners, one record a line), ONELINER.LOG
// (the activity log) and the optional settings ONELINER.INI.
#pragma once

#include <lintel/lintel.h>

#include <string>
#include <vector>

namespace oneliners {

struct OneLiner {
  std::string name;
  std::string text;
};

// What ONELINER.INI may set, with its defaults.
struct WallSettings {
  std::string title = "The One-Liner Wall";
  int shown = 10;      // Shown: the one-liners on the wall
  int maxLength = 60;  // MaxLength: the longest one-liner a caller may write
  int kept = 100;      // Kept: the one-liners ONELINER.DAT keeps
};

WallSettings LoadWallSettings(const std::string& path);

// Every one-liner in the file, oldest first (none when the file is missing).
std::vector<OneLiner> ReadWall(lintel::Door& door);

// Adds a one-liner at the end of the file, dropping the oldest past `kept`,
// under the file's lock: nodes adding at once all get theirs in.
void AddOneLiner(lintel::Door& door, const OneLiner& line, int kept);

// A whole visit: the wall, the question whether to add one, the line
// editor, the log line, the wall again, and a pause.
void VisitWall(lintel::Door& door, const WallSettings& settings);

}  // namespace oneliners
