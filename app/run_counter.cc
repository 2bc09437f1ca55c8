// The run counter over BECK!.SYS, BECK!.SPE and BECK!.USR. Several nodes may
// count at once in one directory, so the read, count and rewrite of
// BECK!.USR happen under an exclusive lock, and the rewrite replaces the file
// whole so a crash never leaves half a table.
#include "app/run_counter.h"

#include <algorithm>
#include <cmath>

#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/base/texts.h"
#include "platform/os/files.h"

namespace beckon {
namespace {

constexpr const char* kModeFile = "BECK!.SYS";
constexpr const char* kExemptFile = "BECK!.SPE";
constexpr const char* kCountFile = "BECK!.USR";
// Another node may hold the count file while it rewrites it; wait that long.
constexpr int kLockWaitMs = 10'000;

float ReadPleaMode() {
  auto file = lintel::TextRecordFile::OpenForInput(kModeFile, lintel::Sharing::Exclusive);
  float mode = file.ReadNumber();
  file.Close();
  return mode;
}

bool IsExempt(const std::string& callerName) {
  auto file = lintel::TextRecordFile::OpenForInput(kExemptFile, lintel::Sharing::Exclusive);
  const std::string wanted = lintel::UpperCase(callerName);
  while (!file.AtEnd()) {
    if (lintel::UpperCase(file.ReadLine()) == wanted) return true;
  }
  file.Close();
  return false;
}

lintel::platform::ExclusiveLock LockCountFile() {
  auto resolved = lintel::platform::ResolvePath(kCountFile, false);
  if (resolved.errNumber != 0) lintel::RaiseDoorError(resolved.errNumber, kCountFile);
  int16_t err = 0;
  auto lock = lintel::platform::ExclusiveLock::Acquire(resolved.path, kLockWaitMs, err);
  if (err != 0) lintel::RaiseDoorError(err, std::string("locking ") + kCountFile);
  return lock;
}

}  // namespace

void PlayCountTable::Load(lintel::TextRecordFile& file) {
  names.clear();
  counts.clear();
  callerEntry = 0;
  // A negative or fractional count reads as the whole entries it names.
  const float wanted = std::floor(std::max(entryCount, 0.0f));
  for (float i = 1; i <= wanted; ++i) {
    names.push_back(file.ReadField());
    counts.push_back(file.ReadNumber());
  }
  entryCount = static_cast<float>(names.size());
}

int PlayCountTable::Find(const std::string& name) const {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? 0 : static_cast<int>(it - names.begin()) + 1;
}

int PlayCountTable::Add(const std::string& name) {
  names.push_back(name);
  counts.push_back(1);
  entryCount = static_cast<float>(names.size());
  return static_cast<int>(names.size());
}

void PlayCountTable::Save(lintel::TextRecordFile& file) const {
  file.WriteRecord({entryCount});
  for (size_t i = 0; i < names.size(); ++i) file.WriteRecord({names[i], counts[i]});
}

bool PleaSchedule(float pleaMode, float count) {
  if (pleaMode == 0) return true;
  if (pleaMode != 5 && pleaMode != 10) return false;
  for (float due = pleaMode; due <= 100; due += pleaMode) {
    if (count == due) return true;
  }
  return false;
}

std::string StoredName(const std::string& callerName) {
  std::string stored = callerName;
  std::replace(stored.begin(), stored.end(), '"', '\'');
  return stored;
}

CountVerdict CountRun(lintel::Door& door, PlayCountTable& table) {
  const float pleaMode = ReadPleaMode();
  if (IsExempt(door.state.callerName)) return CountVerdict::Leave;

  // Held from the first read to the rename of the new file.
  auto lock = LockCountFile();
  {
    auto file = lintel::TextRecordFile::OpenForInput(kCountFile, lintel::Sharing::Exclusive);
    table.entryCount = file.ReadNumber();
    if (table.entryCount > kMaxEntries) return CountVerdict::Leave;
    table.Load(file);
    file.Close();
  }

  const std::string name = StoredName(door.state.callerName);
  table.callerEntry = table.Find(name);
  if (table.callerEntry != 0) {
    table.counts[table.callerEntry - 1] += 1;
  } else {
    // A full table has no slot for a new caller: leave uncounted.
    if (table.names.size() >= kMaxEntries) return CountVerdict::Leave;
    table.callerEntry = table.Add(name);
  }

  auto out = lintel::TextRecordFile::OpenForReplace(kCountFile, lintel::Sharing::Exclusive);
  table.Save(out);
  out.Close();

  return PleaSchedule(pleaMode, table.CallerCount()) ? CountVerdict::PleaDue : CountVerdict::NoPlea;
}

}  // namespace beckon
