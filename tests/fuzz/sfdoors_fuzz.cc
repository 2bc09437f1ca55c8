// Fuzz entry point: any bytes as SFDOORS.DAT, read and, when the read succeeds,
// written back and read again.
#include "dropfile/select.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lintel;
  fuzz::ClearScratch();
  fuzz::PutFile("SFDOORS.DAT", fuzz::AsText(data, size));
  platform::FakeDoor fake;
  fake.door.skipPauses = true;
  fake.state.dropFilePath = "F:\\SFDOORS.DAT";
  if (fuzz::RunDoor([](Door& d) { ReadDropFile(d, d.state.dropFilePath); }, fake)) {
    fake.state.localMode = fake.state.baudRate == "LOCAL" ? 1 : 0;
    fake.state.minutesLeft = fake.state.minutesLeftAtStart;
    fuzz::RunDoor([](Door& d) { WriteDropFile(d); }, fake);
    platform::FakeDoor again;
    again.door.skipPauses = true;
    fuzz::RunDoor([](Door& d) { ReadDropFile(d, "F:\\SFDOORS.DAT"); }, again);
  }
  return 0;
}
