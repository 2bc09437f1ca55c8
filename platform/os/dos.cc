// The DOS services on Linux: version 5.0, the command tail rebuilt from the
// arguments, and the process environment.
#include "platform/os/dos.h"

#include <cstdlib>

namespace lintel::platform {

std::string MakeCommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  size_t first = tail.find_first_not_of(' ');
  tail.erase(0, first == std::string::npos ? tail.size() : first);
  for (char& c : tail)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return tail;
}

SystemDos::SystemDos(int argc, char** argv) : tail_(MakeCommandTail(argc, argv)) {}

DosVersion SystemDos::Version() { return DosVersion{5, 0}; }

std::string SystemDos::CommandTail() { return tail_; }

std::string SystemDos::GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::string(value) : std::string();
}

}  // namespace lintel::platform
