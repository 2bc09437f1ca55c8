// DoorStartup: the DOS check, the command tail, the configuration file, the
// drop file, the derived fields, and for a remote call the line opened and
// the carrier-loss event armed. Ends by clearing both screens.
#pragma once

#include <string>

#include "door/base/door_context.h"

namespace lintel {

// What the command tail gives: the configuration file name, and whether a
// "/" asked for an interrupt line.
struct CommandTail {
  std::string configName;
  bool irqGiven = false;
  int16_t irq = 0;
};
CommandTail ParseCommandTail(const std::string& tail, const std::string& irqVariable);

void DoorStartup(Door& door);

}  // namespace lintel
