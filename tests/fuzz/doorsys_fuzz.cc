// Fuzz entry point: any bytes as DOOR.SYS, read and, when the read succeeds,
// written back and read again.
#include "dropfile/select.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lintel::fuzz::RoundTripDropFile("DOOR.SYS", data, size, lintel::ReadDropFile,
                                  lintel::WriteDropFile);
  return 0;
}
