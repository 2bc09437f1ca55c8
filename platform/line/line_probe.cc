// ProbeLine: fcntl and fstat on a descriptor, the port number of a TCP
// address, stat and faccessat on a device.
#include "platform/line/line_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/line/inherited_descriptors.h"
#include "platform/line/tcp_connect.h"

namespace lintel::platform {
namespace {

// Judges a line setting before a call and puts the verdict into words for whoever set it up.
// ProbeLine picks the check by the setting's kind; each check returns at its first failure, with
// ok false and a text naming the remedy. Every such text opens with the setting as name=value from
// here, where an empty value reads as stdio. The checks keep no state, so a result holds only for
// the moment it was taken.
std::string Named(const LineSetting& s) {
  return s.name + "=" + (s.value.empty() ? "stdio" : s.value);
}

// Asks what the descriptor is now, through JudgeDescriptor, not what the note taken at the start
// says of it.
LineProbe Descriptor(const LineSetting& s) {
  const std::string fd = std::to_string(s.fd);
  switch (JudgeDescriptor(s.fd)) {
    case Inherited::NotPassed:
      return {.ok = false,
              .said = Named(s) + ": descriptor " + fd +
                      " is not open: the BBS must pass it to the door without close-on-exec"};
    case Inherited::Usable:
      // Usable covers both sockets and terminals, so isatty is asked again just to word the
      // answer.
      return {.ok = true,
              .said = Named(s) + ": descriptor " + fd +
                      (isatty(s.fd) == 1 ? " is a terminal" : " is a socket")};
    // Leaves the switch for the refusal below it: the descriptor is open but is, say, a plain file
    // or a pipe.
    case Inherited::Unusable: break;
  }
  return {.ok = false,
          .said = Named(s) + ": descriptor " + fd +
                  " is neither a socket nor a terminal: name the descriptor the BBS passes the "
                  "caller's connection on"};
}

// Checks the port's form alone. The host is neither looked up nor contacted, so ok here does not
// mean that anything answers there.
LineProbe Tcp(const LineSetting& s) {
  // The range is the parse's to refuse; a service name is not a port here.
  uint16_t port = 0;
  // The parsed number is not used further; the messages quote the service text as it was set.
  if (!ParsePort(s.service, port)) {
    return {.ok = false,
            .said = Named(s) + ": the port " + s.service +
                    " is not a port number from 1 to 65535: name the port the BBS listens on"};
  }
  return {.ok = true,
          .said = Named(s) + ": a TCP connection to " + s.host + " port " + s.service +
                  ", made when the call starts"};
}

// The order matters for the message: existence, then kind, then access, so the user is told of the
// first thing to put right.
LineProbe Device(const LineSetting& s) {
  struct stat st {};
  // stat follows symbolic links, so a link to a serial device is judged by the device it points
  // to.
  if (stat(s.path.c_str(), &st) != 0) {
    return {.ok = false,
            .said = Named(s) + ": " + s.path + " does not exist: name the serial device"};
  }
  if (!S_ISCHR(st.st_mode)) {
    return {.ok = false,
            .said = Named(s) + ": " + s.path + " is not a device: name the serial device"};
  }
  // AT_EACCESS tests the effective user and group, the ones an open would be judged by; plain
  // access() would test the real ones.
  if (faccessat(AT_FDCWD, s.path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
    return {.ok = false,
            .said = Named(s) + ": this user may not read and write " + s.path +
                    ": add the user to the device's group (often dialout)"};
  }
  return {.ok = true, .said = Named(s) + ": the device " + s.path};
}

}  // namespace

// The device is never opened here, as opening a serial port can itself change its modem lines.
LineProbe ProbeLine(const LineSetting& setting) {
  switch (setting.kind) {
    case LineKind::Stdio:
      // Passes without any look at descriptors 0 and 1.
      return {
          .ok = true,
          .said = Named(setting) + ": the door's standard input and output, as the BBS gives them"};
    case LineKind::Descriptor: return Descriptor(setting);
    case LineKind::Tcp: return Tcp(setting);
    case LineKind::Device: return Device(setting);
  }
  // Reached only by a kind outside the cases above; the default result has ok false and no text.
  return {};
}

}  // namespace lintel::platform
