// The beckon program: answers --help and --version, and otherwise runs the
// main flow as a door on the toolkit, which builds the door from the
// machine's services and always gives back the line and the sysop's
// terminal before the exit code is returned.
#include <cstdio>
#include <cstring>

#include "app/main_flow.h"
#include "app/usage.h"
#include "lintel/lintel.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(beckon::UsageText(), stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(beckon::VersionText(), stdout);
    return 0;
  }
  return lintel::RunDoor(argc, argv, beckon::kIdentity, beckon::RunBeckon);
}
