// The beckon program: answers --help and --version, checks a node's set-up
// with --check, refuses an option it does not know, and otherwise runs the
// main flow as a door on the toolkit, which builds the door from the
// machine's services and always gives back the line and the sysop's
// terminal before the exit code is returned.
#include <cstdio>
#include <string_view>

#include "app/check/check.h"
#include "app/main_flow.h"
#include "app/usage.h"
#include "lintel/lintel.h"

namespace {

// Exit code of a command line the program does not take, as getopt's users give.
constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
  const std::string_view first = argc >= 2 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::fputs(beckon::UsageText(), stdout);
    return 0;
  }
  if (first == "--version") {
    std::fputs(beckon::VersionText(), stdout);
    return 0;
  }
  if (first == "--check") {
    argv[1] = argv[0];
    return beckon::CheckSetup(argc - 1, argv + 1);
  }
  // A configuration name never starts with "-": taken for one, an option
  // would leave LINTEL.ERR in whatever directory the sysop is in.
  if (first.size() > 1 && first[0] == '-') {
    std::fprintf(stderr, "beckon: unknown option %s\n%s", argv[1], beckon::UsageLine());
    return kUsageError;
  }
  return lintel::RunDoor(argc, argv, beckon::kIdentity, beckon::RunBeckon);
}
