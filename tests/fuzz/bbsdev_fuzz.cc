// Fuzz entry point: any bytes as BBSDEV.DRP, read; an accepted file leaves
// minutes left within a day and only known character sets for the line.
#include <cstdlib>

#include "dropfile/bbsdev.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lintel;
  fuzz::ClearScratch();
  fuzz::PutFile("BBSDEV.DRP", fuzz::AsText(data, size));
  platform::FakeDoor fake;
  fake.door.skipPauses = true;
  if (fuzz::RunDoor([](Door& d) { ReadBbsdevDrp(d, "F:\\BBSDEV.DRP"); }, fake)) {
    const int16_t minutes = fake.state.minutesLeftAtStart;
    const std::string& charset = fake.door.lineDefaults.charset;
    if (minutes < 0 || minutes > 1440) std::abort();
    if (!charset.empty() && charset != "utf-8" && charset != "cp437") std::abort();
  }
  return 0;
}
