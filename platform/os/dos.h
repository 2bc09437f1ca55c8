// The DOS services the door asks for: its version, the command tail, and the
// environment.
#pragma once

#include <string>
#include <vector>

namespace lintel::platform {

struct DosVersion {
  int major = 5;
  int minor = 0;
};

class Dos {
 public:
  virtual ~Dos() = default;
  virtual DosVersion Version() = 0;
  // Arguments joined by single blanks, leading blanks removed, a-z upper-cased.
  virtual std::string CommandTail() = 0;
  // The same as the sysop typed it, letters unchanged, for messages.
  virtual std::string TypedTail() { return CommandTail(); }
  // The variable's value, or "" when it is not set.
  virtual std::string GetEnv(const std::string& name) = 0;
  // The names of every variable that is set.
  virtual std::vector<std::string> EnvironmentNames() { return {}; }
};

// The real services: the program's arguments and environment.
class SystemDos final : public Dos {
 public:
  SystemDos(int argc, char** argv);
  DosVersion Version() override;
  std::string CommandTail() override;
  std::string TypedTail() override;
  std::string GetEnv(const std::string& name) override;
  std::vector<std::string> EnvironmentNames() override;

 private:
  std::string tail_;
  std::string typed_;
};

// Joins arguments as DOS gave the tail: single blanks, leading blanks gone, a-z upper-cased.
std::string MakeCommandTail(int argc, char** argv);
// The same without upper-casing.
std::string MakeTypedTail(int argc, char** argv);

}  // namespace lintel::platform
