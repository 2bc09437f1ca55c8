// Fuzz entry point: the bytes split in two (where the first byte says) as
// the configuration file's lines 5 and on, and GTUSER.BBS.
#include "door/base/text_record_file.h"
#include "dropfile/select.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lintel;
  if (size == 0) return 0;
  std::string_view all = fuzz::AsText(data + 1, size - 1);
  size_t split = all.size() * data[0] / 255;
  fuzz::ClearScratch();
  fuzz::PutFile("DOOR.CFG",
                "F:\\GTUSER.BBS\r\nBBS\r\nA\r\nB\r\n" + std::string(all.substr(0, split)));
  fuzz::PutFile("GTUSER.BBS", all.substr(split));
  platform::FakeDoor fake;
  fake.door.skipPauses = true;
  fuzz::RunDoor(
      [](Door& d) {
        d.configFile = TextRecordFile::OpenForInput("F:\\DOOR.CFG", Sharing::Shared);
        for (int i = 0; i < 4; ++i) d.configFile.ReadLine();
        ReadDropFile(d, "F:\\GTUSER.BBS");
      },
      fake);
  return 0;
}
