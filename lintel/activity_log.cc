// LogActivity: the line built whole, then one append through the platform.
#include "lintel/activity_log.h"

#include "door/base/door_error.h"
#include "platform/os/append_line.h"
#include "platform/os/file_fault.h"
#include "platform/os/paths.h"

namespace lintel {

// Builds the whole stamped line in memory and hands it to AppendToFile in one call; a path that
// does not resolve or an append that fails ends in RaiseDoorError.
void LogActivity(Door& door, const std::string& path, std::string_view event) {
  std::string line = door.clock.DateText() + " " + door.clock.TimeText() + " node " +
                     std::to_string(door.state.nodeNumber) + " " + door.state.callerName + ": ";
  // Without the cast, a signed char would make bytes from 128 up negative and blank them.
  for (char c : event) line.push_back(static_cast<unsigned char>(c) < 32 ? ' ' : c);
  line += "\r\n";
  using platform::FileAction;
  const platform::Resolved resolved = platform::ResolvePath(path, true);
  int16_t err = resolved.errNumber;
  if (err == 0) err = platform::AppendToFile(resolved.path, line);
  if (err != 0) RaiseDoorError(err, platform::DescribeFileFault(path, err, FileAction::Append));
}

}  // namespace lintel
