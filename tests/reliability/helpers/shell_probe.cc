// Stands in for a stubborn sysop's shell: writes to the file SHELL_PROBE
// names its pid, session, process group, the foreground group of its
// terminal, its controlling terminal and the terminal on its descriptor 0
// (as major:minor), then "ready". It ignores SIGHUP and SIGTERM, as an
// interactive shell may, and waits up to 10 s for the interrupt key
// (SIGINT): then it adds "interrupted" and exits 0, else "no interrupt", 1.
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

std::string Device(dev_t dev) {
  return std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
}

// Field 7 of /proc/self/stat: the controlling terminal's device, 0 for none.
std::string ControllingTerminal() {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string state;
  long ppid = 0, pgrp = 0, session = 0, ttyNr = 0;
  rest >> state >> ppid >> pgrp >> session >> ttyNr;
  return ttyNr == 0 ? "none" : Device(static_cast<dev_t>(ttyNr));
}

}  // namespace

int main() {
  const char* report = std::getenv("SHELL_PROBE");
  if (report == nullptr) return 2;
  signal(SIGHUP, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  struct sigaction onInt {};
  onInt.sa_handler = OnInterrupt;
  sigemptyset(&onInt.sa_mask);
  sigaction(SIGINT, &onInt, nullptr);
  struct stat in {};
  fstat(0, &in);
  {
    std::ofstream out(report);
    out << "pid " << getpid() << "\nsid " << getsid(0) << "\npgid " << getpgrp() << "\nforeground "
        << tcgetpgrp(0) << "\nctty " << ControllingTerminal() << "\nterminal " << Device(in.st_rdev)
        << "\nready\n";
  }
  for (int i = 0; i < 100 && !interrupted; ++i) usleep(100'000);
  std::ofstream(report, std::ios::app) << (interrupted ? "interrupted\n" : "no interrupt\n");
  return interrupted ? 0 : 1;
}
