// Fuzz entry point: the bytes as a text file read by a mix of ReadLine,
// ReadField, ReadNumber and AtEnd that the first byte chooses, to the end.
#include "door/base/door_error.h"
#include "door/base/text_record_file.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lintel;
  if (size == 0) return 0;
  const uint8_t plan = data[0];
  fuzz::ClearScratch();
  fuzz::PutFile("TEXT.TXT", fuzz::AsText(data + 1, size - 1));
  try {
    TextRecordFile file = TextRecordFile::OpenForInput("F:\\TEXT.TXT", Sharing::Shared);
    (void)file.Length();
    for (unsigned step = 0; step < 100000 && !file.AtEnd(); ++step) {
      switch ((plan >> (2 * (step % 4))) & 3) {
        case 0: (void)file.ReadLine(); break;
        case 1: (void)file.ReadField(); break;
        default: (void)file.ReadNumber(); break;
      }
    }
    file.Close();
  } catch (const DoorError&) {
  }
  return 0;
}
