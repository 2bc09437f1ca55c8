// A data file that several nodes update at once, such as a door's scores or
// messages: UpdateSharedFile reads it, lets the door change it and writes
// it back whole, all under one exclusive lock, so no node's change is lost
// and no reader ever sees half a file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "door/base/door_context.h"
#include "door/base/text_record_file.h"

namespace lintel {

enum class SharedFileChange { Replace, Keep };
enum class IfMissing { Fail, Create };

struct SharedFileOptions {
  // A missing file ends the door through the error trap (53), or is created
  // empty first, so the update starts from no records.
  IfMissing ifMissing = IfMissing::Fail;
  // How long to wait for another node's lock before error 70.
  int lockWaitMs = 10'000;
};

// The update reads the file as it is from `in` and writes the whole new
// file to `out`; returning Keep leaves the file as it was. The lock is an
// exclusive flock(2) on the file itself, taken before the read and held
// until the new file has been renamed over the old one; every door that
// updates the file this way waits for the others. While it waits, a lost
// carrier or the BBS's hang-up ends the call. Paths are DOS or Linux
// paths, found as every door file is.
void UpdateSharedFile(
    Door& door, const std::string& path,
    const std::function<SharedFileChange(TextRecordFile& in, TextRecordFile& out)>& update,
    const SharedFileOptions& options = {});

// A text as a record file can hold it inside its quotes: a double quote
// would end the item early when it is read back, and a line end would end
// the record, so each double quote becomes an apostrophe and each control
// character a blank.
std::string RecordText(std::string_view text);

}  // namespace lintel
