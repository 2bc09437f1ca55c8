// The door's own job apart from the plea screen: read the plea mode, let
// exempt callers pass, count this run for the caller in BECK!.USR and decide
// whether the plea is due at the caller's new count.
#pragma once

#include <string>
#include <vector>

#include "door/base/door_context.h"

namespace beckon {

inline constexpr int kMaxEntries = 500;

enum class CountVerdict { Leave, PleaDue, NoPlea };

// The run counts held in memory while the door runs; entries are numbered
// from 1 in order of first appearance and never removed.
struct PlayCountTable {
  std::vector<std::string> names;  // index 0 is entry 1
  std::vector<float> counts;
  float entryCount = 0;
  int callerEntry = 0;  // 0 until the caller has been found or added

  // The number of the first entry whose name is name as the door shows it
  // (UTF-8 and code page 437 alike) and stores it, or 0.
  int Find(const std::string& name) const;
  // The entry of the caller stored as storedName, or 0: earlier versions
  // stored a DORINFO caller with no last name with a blank after the name,
  // and that entry is the caller's too.
  int FindCaller(const std::string& storedName) const;
  // Adds name with count 1 and returns its entry number.
  int Add(const std::string& name);
  void Save(lintel::TextRecordFile& file) const;
  const std::string& CallerName() const { return names[callerEntry - 1]; }
  float CallerCount() const { return counts[callerEntry - 1]; }
};

// Is the plea due for this mode at this count (exact comparisons).
bool PleaSchedule(float pleaMode, float count);

// A name as it can be stored between quotes: each double quote becomes an
// apostrophe, since the format has no way to escape one, and each byte
// below 32 a question mark: a Ctrl-Z would end the file for every later
// read, a CR or LF the entry (a name from a UTF-8 drop file holding an
// arrow or a face is such a byte in code page 437).
std::string StoredName(const std::string& callerName);

// Whether BECK!.SPE names the caller (case aside; blanks count).
bool IsExempt(const std::string& callerName);

// Counts the run of door.state.callerName and decides.
CountVerdict CountRun(lintel::Door& door, PlayCountTable& table);

}  // namespace beckon
