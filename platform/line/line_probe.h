// Whether the line a setting names could carry a call, looked at without
// opening, connecting to or changing it: a descriptor must be open and a
// socket or a terminal, a TCP address must name a port from 1 to 65535, a
// device must exist and be a device this user may read and write.
#pragma once

#include <string>

#include "platform/line/serial_setting.h"

namespace lintel::platform {

struct LineProbe {
  bool ok = false;
  std::string said;  // what the line is, or what is wrong and the fix
};

LineProbe ProbeLine(const LineSetting& setting);

}  // namespace lintel::platform
