// The DOS services on Linux: version 5.0, the command tail rebuilt from the
// arguments, and the process environment.
#include "platform/os/dos.h"

#include <cstdlib>
#include <cstring>

#include "platform/os/ascii.h"

// Both tails are built once, in the constructor, and later calls return copies of them, while the
// environment is read afresh each time. The upper-cased tail is made from the typed one, so the
// two differ only in letter case.
extern char** environ;

namespace lintel::platform {

std::string MakeTypedTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  // A tail that is empty or all blanks gives npos and is erased whole. Blanks inside stay.
  size_t first = tail.find_first_not_of(' ');
  tail.erase(0, first == std::string::npos ? tail.size() : first);
  return tail;
}

std::string MakeCommandTail(int argc, char** argv) {
  return ascii::UpperCase(MakeTypedTail(argc, argv));
}

SystemDos::SystemDos(int argc, char** argv)
    : tail_(MakeCommandTail(argc, argv)), typed_(MakeTypedTail(argc, argv)) {}

DosVersion SystemDos::Version() { return DosVersion{5, 0}; }

std::string SystemDos::CommandTail() { return tail_; }

std::string SystemDos::TypedTail() { return typed_; }

std::string SystemDos::GetEnv(const std::string& name) {
  // getenv gives null for an unset name, which std::string cannot be built from.
  const char* value = std::getenv(name.c_str());
  return value ? std::string(value) : std::string();
}

std::vector<std::string> SystemDos::EnvironmentNames() {
  std::vector<std::string> names;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    // The first '=' ends the name, so A=b=c gives A.
    const char* equals = std::strchr(*entry, '=');
    names.emplace_back(
        *entry, equals != nullptr ? static_cast<size_t>(equals - *entry) : std::strlen(*entry));
  }
  return names;
}

}  // namespace lintel::platform
