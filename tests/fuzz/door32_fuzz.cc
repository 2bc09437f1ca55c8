// Fuzz entry point: any bytes as DOOR32.SYS, read, then the write-back,
// which writes nothing and shows nothing.
#include <cstdlib>

#include "dropfile/select.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lintel;
  fuzz::ClearScratch();
  fuzz::PutFile("DOOR32.SYS", fuzz::AsText(data, size));
  platform::FakeDoor fake;
  fake.door.skipPauses = true;
  fake.state.dropFilePath = "F:\\DOOR32.SYS";
  if (fuzz::RunDoor([](Door& d) { ReadDropFile(d, d.state.dropFilePath); }, fake)) {
    fuzz::RunDoor([](Door& d) { WriteDropFile(d); }, fake);
    if (fake.local.BellCount() != 0) std::abort();
  }
  return 0;
}
