// The configuration's first line turned into the drop file's path: upper-
// cased, PCBDRIVE and PCBDIR put in as the BBS set them, then %NAME% of any
// other variable of the environment, so that one configuration serves every
// node (%SBBSNODE%DOOR.SYS). A name that is not set stays as written.
#pragma once

#include <string>
#include <vector>

#include "platform/os/dos.h"

namespace lintel {

struct DropFilePath {
  std::string path;                // what the door opens: upper-cased, variables put in
  std::string written;             // the same in the sysop's own letters, for messages
  std::vector<std::string> unset;  // the %NAME%s left as written, in order
  std::vector<std::string> used;   // "NAME=value" of each variable put in, in order
};

DropFilePath DropFilePathFromLine(const std::string& line, platform::Dos& dos);

}  // namespace lintel
