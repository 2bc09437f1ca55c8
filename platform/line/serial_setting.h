// Which line stands behind a serial port: the setting a port number names
// (LINTEL_COM1..4, LINTEL_PORT_<hex>) and what its value means (stdio, an
// inherited descriptor, a TCP address or a device path).
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/dos.h"

namespace lintel::platform {

enum class LineKind { Stdio, Descriptor, Tcp, Device };

struct LineSetting {
  std::string name;   // the variable consulted, e.g. "LINTEL_COM1"
  std::string value;  // its value as given ("" when unset)
  LineKind kind = LineKind::Stdio;
  int fd = -1;       // Descriptor
  std::string host;  // Tcp, without IPv6 brackets
  std::string service;
  std::string path;  // Device
};

struct LineSettingResult {
  LineSetting setting;
  std::string error;  // "" when the value was understood
  bool ok() const { return error.empty(); }
};

// Reads and parses the setting behind port (1-4, or a base address). The
// four standard base addresses fall back to the matching LINTEL_COMn.
LineSettingResult LookUpLineSetting(Dos& dos, int16_t port);

// Parses one setting value; an empty value means stdio.
LineSettingResult ParseLineSetting(std::string name, std::string value);

}  // namespace lintel::platform
