// The run counter over BECK!.SYS, BECK!.SPE and BECK!.USR. Several nodes may
// count at once in one directory, so the read, count and rewrite of
// BECK!.USR happen under an exclusive lock, and the rewrite replaces the file
// whole so a crash never leaves half a table.
#include "app/run_counter.h"

#include <algorithm>

#include "app/count_file.h"
#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "door/base/texts.h"
#include "door/file_lock.h"
#include "platform/line/charset.h"
#include "platform/os/file_fault.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace beckon {
namespace {

// Another node may hold the count file while it rewrites it; wait that long.
constexpr int kLockWaitMs = 10'000;

// A name as the door shows it: one written in UTF-8 (a Linux editor, a
// UTF-8 drop file) is the same name as in code page 437.
std::string AsShown(const std::string& name) {
  return lintel::platform::Utf8TextAsCp437(name).value_or(name);
}

// A caller who hangs up while another node holds the file is not counted.
lintel::platform::ExclusiveLock LockCountFile(lintel::Door& door) {
  using lintel::platform::DescribeFileFault;
  using lintel::platform::FileAction;
  auto resolved = lintel::platform::ResolvePath(kCountFile, false);
  if (resolved.errNumber != 0) {
    lintel::RaiseDoorError(resolved.errNumber,
                           DescribeFileFault(kCountFile, resolved.errNumber, FileAction::Read));
  }
  return lintel::LockSharedFile(door, kCountFile, resolved.path, kLockWaitMs);
}

}  // namespace

bool IsExempt(const std::string& callerName) {
  auto file = lintel::TextRecordFile::OpenForInput(kExemptFile, lintel::Sharing::Exclusive);
  const std::string wanted = lintel::UpperCase(AsShown(callerName));
  while (!file.AtEnd()) {
    if (lintel::UpperCase(AsShown(file.ReadLine())) == wanted) return true;
  }
  file.Close();
  return false;
}

int PlayCountTable::Find(const std::string& name) const {
  // Stored forms compared, so an entry written before control bytes were
  // replaced still finds its caller.
  const std::string wanted = StoredName(AsShown(name));
  auto it = std::find_if(names.begin(), names.end(),
                         [&](const std::string& n) { return StoredName(AsShown(n)) == wanted; });
  return it == names.end() ? 0 : static_cast<int>(it - names.begin()) + 1;
}

int PlayCountTable::FindCaller(const std::string& storedName) const {
  const int entry = Find(storedName);
  return entry != 0 ? entry : Find(storedName + " ");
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
  for (char& ch : stored) {
    if (ch == '"') ch = '\'';
    if (static_cast<unsigned char>(ch) < ' ') ch = '?';
  }
  return stored;
}

CountVerdict CountRun(lintel::Door& door, PlayCountTable& table) {
  const float pleaMode = WithAdvice(kModeFile, [] { return ReadPleaMode(); });
  if (WithAdvice(kExemptFile, [&] { return IsExempt(door.state.callerName); }))
    return CountVerdict::Leave;

  // Held from the first read to the rename of the new file.
  auto lock = WithAdvice(kCountFile, [&door] { return LockCountFile(door); });
  ReadCountFile(lintel::Sharing::Exclusive, table);
  if (table.entryCount > kMaxEntries) return CountVerdict::Leave;

  const std::string name = StoredName(door.state.callerName);
  table.callerEntry = table.FindCaller(name);
  if (table.callerEntry != 0) {
    table.counts[table.callerEntry - 1] += 1;
    std::string& stored = table.names[table.callerEntry - 1];
    // A count stored under the old name goes on under the name as it is now.
    stored = table.Find(name) == 0 ? name : StoredName(stored);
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
