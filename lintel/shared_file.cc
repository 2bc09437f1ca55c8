// UpdateSharedFile on the platform's lock and whole-file replacement: the
// lock is taken on the file at the path, and the replacement renames a new
// file over it while the lock is held, which the lock survives.
#include "lintel/shared_file.h"

#include "door/base/door_error.h"
#include "door/file_lock.h"
#include "platform/os/append_line.h"
#include "platform/os/file_fault.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace lintel {

void UpdateSharedFile(
    Door& door, const std::string& path,
    const std::function<SharedFileChange(TextRecordFile& in, TextRecordFile& out)>& update,
    const SharedFileOptions& options) {
  using platform::DescribeFileFault;
  using platform::FileAction;
  const bool create = options.ifMissing == IfMissing::Create;
  platform::Resolved resolved = platform::ResolvePath(path, create);
  int16_t err = resolved.errNumber;
  // Appending nothing creates the file when it is missing and leaves it as
  // it is when another node has just created it.
  if (err == 0 && create) err = platform::AppendToFile(resolved.path, "");
  if (err != 0) {
    RaiseDoorError(err,
                   DescribeFileFault(path, err, create ? FileAction::Write : FileAction::Read));
  }
  const platform::ExclusiveLock lock =
      LockSharedFile(door, path, resolved.path, options.lockWaitMs);
  TextRecordFile in = TextRecordFile::OpenForInput(path, Sharing::Exclusive);
  TextRecordFile out = TextRecordFile::OpenForReplace(path, Sharing::Exclusive);
  const SharedFileChange change = update(in, out);
  in.Close();
  // A replacement never closed leaves the old file as it was.
  if (change == SharedFileChange::Replace) out.Close();
}

std::string RecordText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '"') c = '\'';
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return out;
}

}  // namespace lintel
