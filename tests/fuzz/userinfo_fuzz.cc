// Fuzz entry point: the bytes split in two (where the first byte says) as
// the companion DOOR.SYS and USERINFO.DAT, read and written back.
#include "dropfile/select.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lintel;
  if (size == 0) return 0;
  std::string_view all = fuzz::AsText(data + 1, size - 1);
  size_t split = all.size() * data[0] / 255;
  fuzz::ClearScratch();
  fuzz::PutFile("DOOR.SYS", all.substr(0, split));
  fuzz::PutFile("USERINFO.DAT", all.substr(split));
  platform::FakeDoor fake;
  fake.door.skipPauses = true;
  fake.state.dropFilePath = "F:\\USERINFO.DAT";
  if (fuzz::RunDoor([](Door& d) { ReadDropFile(d, d.state.dropFilePath); }, fake)) {
    fake.state.minutesLeft = fake.state.minutesLeftAtStart;
    fuzz::RunDoor([](Door& d) { WriteDropFile(d); }, fake);
  }
  return 0;
}
