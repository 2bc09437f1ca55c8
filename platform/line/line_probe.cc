// ProbeLine: fcntl and fstat on a descriptor, the port number of a TCP
// address, stat and faccessat on a device.
#include "platform/line/line_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>

namespace lintel::platform {
namespace {

std::string Named(const LineSetting& s) {
  return s.name + "=" + (s.value.empty() ? "stdio" : s.value);
}

LineProbe Descriptor(const LineSetting& s) {
  const std::string fd = std::to_string(s.fd);
  struct stat st {};
  if (fcntl(s.fd, F_GETFD) < 0 || fstat(s.fd, &st) != 0) {
    return {.ok = false,
            .said = Named(s) + ": descriptor " + fd +
                    " is not open: the BBS must pass it to the door without close-on-exec"};
  }
  if (S_ISSOCK(st.st_mode))
    return {.ok = true, .said = Named(s) + ": descriptor " + fd + " is a socket"};
  if (isatty(s.fd) == 1)
    return {.ok = true, .said = Named(s) + ": descriptor " + fd + " is a terminal"};
  return {.ok = false,
          .said = Named(s) + ": descriptor " + fd +
                  " is neither a socket nor a terminal: name the descriptor the BBS passes the "
                  "caller's connection on"};
}

LineProbe Tcp(const LineSetting& s) {
  int port = 0;
  const char* end = s.service.data() + s.service.size();
  auto [ptr, ec] = std::from_chars(s.service.data(), end, port);
  // The range is the parse's to refuse; a service name is not a port here.
  if (ec != std::errc() || ptr != end) {
    return {.ok = false,
            .said = Named(s) + ": the port " + s.service +
                    " is not a port number from 1 to 65535: name the port the BBS listens on"};
  }
  return {.ok = true,
          .said = Named(s) + ": a TCP connection to " + s.host + " port " + s.service +
                  ", made when the call starts"};
}

LineProbe Device(const LineSetting& s) {
  struct stat st {};
  if (stat(s.path.c_str(), &st) != 0) {
    return {.ok = false,
            .said = Named(s) + ": " + s.path + " does not exist: name the serial device"};
  }
  if (!S_ISCHR(st.st_mode)) {
    return {.ok = false,
            .said = Named(s) + ": " + s.path + " is not a device: name the serial device"};
  }
  if (faccessat(AT_FDCWD, s.path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
    return {.ok = false,
            .said = Named(s) + ": this user may not read and write " + s.path +
                    ": add the user to the device's group (often dialout)"};
  }
  return {.ok = true, .said = Named(s) + ": the device " + s.path};
}

}  // namespace

LineProbe ProbeLine(const LineSetting& setting) {
  switch (setting.kind) {
    case LineKind::Stdio:
      return {
          .ok = true,
          .said = Named(setting) + ": the door's standard input and output, as the BBS gives them"};
    case LineKind::Descriptor: return Descriptor(setting);
    case LineKind::Tcp: return Tcp(setting);
    case LineKind::Device: return Device(setting);
  }
  return {};
}

}  // namespace lintel::platform
