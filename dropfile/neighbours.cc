// NewerDropFiles: the drop file's directory listed once and each entry's
// name tried against the format table. A USERINFO.DAT is read with the
// DOOR.SYS beside it, so that DOOR.SYS is no rival.
#include "dropfile/neighbours.h"

#include "door/base/texts.h"
#include "dropfile/select.h"
#include "platform/os/file_access.h"
#include "platform/os/paths.h"

namespace lintel {
namespace {

// Compares modification times within one directory to catch a configured drop file that is out of
// date. NewerDropFiles collects the known drop files written more than this many seconds after the
// named one, and NewerDropFilesWarning makes one sentence of the list, with Describe wording each
// age. A path that does not resolve or a file that is not there gives an empty list, not an error.
constexpr int64_t kWrittenTogetherSeconds = 60;

// Whole units, rounded down, each kept until two of the next are reached: 7199 is "119 minutes",
// 7200 is "2 hours" and 172800 is "2 days".
std::string Describe(int64_t seconds) {
  if (seconds < int64_t{2} * 3600) return std::to_string(seconds / 60) + " minutes";
  if (seconds < int64_t{2} * 86400) return std::to_string(seconds / 3600) + " hours";
  return std::to_string(seconds / 86400) + " days";
}

}  // namespace

std::vector<NewerDropFile> NewerDropFiles(const std::string& path) {
  std::vector<NewerDropFile> newer;
  const platform::Resolved resolved = platform::ResolvePath(path, false);
  if (resolved.errNumber != 0) return newer;
  const std::string dir = platform::DirectoryPart(resolved.path);
  const std::string own = UpperCase(platform::NamePart(resolved.path));
  const platform::FileAccess named = platform::ProbeFile(resolved.path);
  if (!named.exists) return newer;
  for (const platform::DirectoryEntry& e : platform::ListDirectory(dir)) {
    const std::string name = UpperCase(e.name);
    if (!e.regular || name == own || !IsDropFileName(name)) continue;
    if (EndsWith(own, "USERINFO.DAT") && name == "DOOR.SYS") continue;
    const int64_t later = e.modified - named.modified;
    // An older file gives a negative difference and drops out here too.
    if (later > kWrittenTogetherSeconds) newer.push_back({.name = e.name, .secondsNewer = later});
  }
  return newer;
}

std::string NewerDropFilesWarning(const std::string& written,
                                  const std::vector<NewerDropFile>& newer) {
  std::string text = written + " may be left from an earlier call: beside it";
  for (size_t i = 0; i < newer.size(); ++i) {
    text +=
        (i == 0 ? " " : ", ") + newer[i].name + " is " + Describe(newer[i].secondsNewer) + " newer";
  }
  return text +
         "; make line 1 of the configuration name the drop file the BBS writes for this door";
}

}  // namespace lintel
