// Port numbers to setting names, and setting values to line kinds.
#include "platform/line/serial_setting.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "platform/line/tcp_connect.h"

namespace lintel::platform {
namespace {

struct StandardPort {
  uint16_t base;
  int com;
};

// The PC's usual I/O base addresses, so that a port given as 3F8h can also be found under
// LINTEL_COM1.
constexpr std::array<StandardPort, 4> kStandardPorts{{
    {.base = 0x3F8, .com = 1},
    {.base = 0x2F8, .com = 2},
    {.base = 0x3E8, .com = 3},
    {.base = 0x2E8, .com = 4},
}};

std::string ComName(int com) { return "LINTEL_COM" + std::to_string(com); }

// Upper-case hex without prefix or padding: 0x3F8 gives LINTEL_PORT_3F8. Sixteen bits need at most
// four digits, so the buffer cannot overflow.
std::string BaseName(uint16_t base) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(base));
  return std::string("LINTEL_PORT_") + hex;
}

bool ParseDescriptor(const std::string& digits, int& fd) {
  if (digits.empty()) return false;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, fd);
  // The whole text must be one number: "5x" stops before the end, "-1" is negative and an overflow
  // sets ec. fd may already be changed when this returns false.
  return ec == std::errc() && ptr == end && fd >= 0;
}

// HOST:PORT, with the host in brackets when it is an IPv6 address.
bool ParseTcp(const std::string& address, std::string& host, std::string& service) {
  // The last colon splits, since an IPv6 host has colons of its own: "[::1]:23" gives "[::1]" and
  // "23", then "::1".
  size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) return false;
  host = address.substr(0, colon);
  service = address.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  // "[]:23" passes the colon test but leaves no host once the brackets are gone.
  return !host.empty();
}

// A port given by number must be one; a service name is left to the resolver.
bool PortInRange(const std::string& service) {
  if (service.find_first_not_of("0123456789") != std::string::npos) return true;
  uint16_t port = 0;
  return ParsePort(service, port);
}

}  // namespace

// A bad value is reported in error, with name and value still filled in for the caller's message.
// An empty value means stdio but stays empty, which is how LookUpLine knows that the drop file's
// line may be used.
LineSettingResult ParseLineSetting(std::string name, std::string value) {
  LineSettingResult result;
  LineSetting& s = result.setting;
  s.name = std::move(name);
  s.value = std::move(value);
  const std::string& v = s.value;
  if (v.empty() || v == "stdio") {
    s.kind = LineKind::Stdio;
  } else if (v.starts_with("fd:")) {
    s.kind = LineKind::Descriptor;
    if (!ParseDescriptor(v.substr(3), s.fd)) result.error = "fd: wants a descriptor number";
  } else if (v.starts_with("tcp:")) {
    s.kind = LineKind::Tcp;
    if (!ParseTcp(v.substr(4), s.host, s.service)) {
      result.error = "tcp: wants HOST:PORT";
    } else if (!PortInRange(s.service)) {
      // The resolver would take 99999 modulo 65536 and connect elsewhere.
      result.error = "the port " + s.service +
                     " is not a port number from 1 to 65535: name the port the BBS listens on";
    }
  } else {
    // Whether the path opens and is a terminal is found out only in OpenDevice.
    s.kind = LineKind::Device;
    s.path = v;
  }
  return result;
}

LineSettingResult LookUpLineSetting(Dos& dos, int16_t port) {
  if (port >= 1 && port <= 4) {
    std::string name = ComName(port);
    std::string value = dos.GetEnv(name);
    return ParseLineSetting(std::move(name), std::move(value));
  }
  // Base addresses above 7FFFh arrive as negative 16-bit numbers.
  auto base = static_cast<uint16_t>(port);
  std::string name = BaseName(base);
  std::string value = dos.GetEnv(name);
  // The name with the base address wins; the COM name is tried only when that one is empty.
  if (value.empty()) {
    for (const StandardPort& p : kStandardPorts) {
      if (p.base != base) continue;
      std::string com = ComName(p.com);
      std::string comValue = dos.GetEnv(com);
      if (!comValue.empty()) return ParseLineSetting(std::move(com), std::move(comValue));
    }
  }
  // Reached with an empty value too, when neither name is set.
  return ParseLineSetting(std::move(name), std::move(value));
}

}  // namespace lintel::platform
