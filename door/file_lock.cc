// LockSharedFile on the platform's lock, looking at the line and the
// hang-up signal between its tries.
#include "door/file_lock.h"

#include "door/base/door_error.h"
#include "door/carrier.h"
#include "platform/os/file_fault.h"

namespace lintel {

platform::ExclusiveLock LockSharedFile(Door& door, const std::string& path,
                                       const std::string& linuxPath, int waitMs) {
  int16_t err = 0;
  platform::ExclusiveLock lock = platform::ExclusiveLock::Acquire(linuxPath, waitMs, err, [&door] {
    if (door.line.NoCarrier() != 0) CarrierLost(door);
    CheckEvents(door);
  });
  if (err != 0) {
    RaiseDoorError(err, platform::DescribeFileFault(path, err, platform::FileAction::Lock));
  }
  return lock;
}

}  // namespace lintel
