// Fuzz entry point: the bytes cut into PCBOARD.SYS (128), USERS.SYS (258)
// and the PCBoard user file (the rest), with a PCBOARD.DAT that names the
// user file; both PCBoard kinds are read and written back.
#include <algorithm>

#include "dropfile/select.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lintel;
  std::string_view all = fuzz::AsText(data, size);
  auto take = [&all](size_t n) {
    std::string_view part = all.substr(0, std::min(n, all.size()));
    all.remove_prefix(part.size());
    return part;
  };
  std::string pcbdat;
  for (int line = 1; line <= 119; ++line) pcbdat += line == 29 ? "F:\\USERS\r\n" : "X\r\n";
  for (const char* drop : {"PCBOARD.SYS", "USERS.SYS"}) {
    all = fuzz::AsText(data, size);
    fuzz::ClearScratch();
    fuzz::PutFile("PCBOARD.SYS", take(128));
    fuzz::PutFile("USERS.SYS", take(258));
    fuzz::PutFile("USERS", all);
    fuzz::PutFile("PCBOARD.DAT", pcbdat);
    platform::FakeDoor fake;
    fake.door.skipPauses = true;
    fake.state.dropFilePath = std::string("F:\\") + drop;
    if (fuzz::RunDoor([](Door& d) { ReadDropFile(d, d.state.dropFilePath); }, fake)) {
      fake.state.minutesLeft = fake.state.minutesLeftAtStart;
      fake.state.minutesAdjust = 30000;
      fuzz::RunDoor([](Door& d) { WriteDropFile(d); }, fake);
    }
  }
  return 0;
}
