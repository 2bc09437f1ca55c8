// DOS services with a given tail, environment and version.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/os/dos.h"

namespace lintel::platform {

// Answers DOS queries from public fields that a test fills in, read afresh on each call.
class FakeDos final : public Dos {
 public:
  DosVersion version;
  std::string tail;
  std::map<std::string, std::string> env;
  DosVersion Version() override { return version; }
  std::string CommandTail() override { return tail; }
  std::string GetEnv(const std::string& name) override {
    // Uses find because operator[] would add the missing name to env, and EnvironmentNames would
    // then list it.
    auto it = env.find(name);
    return it == env.end() ? std::string() : it->second;
  }
  std::vector<std::string> EnvironmentNames() override {
    std::vector<std::string> names;
    for (const auto& [name, value] : env) names.push_back(name);
    return names;
  }
};

}  // namespace lintel::platform
