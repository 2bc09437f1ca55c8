// What the drop-file fuzz targets share: a scratch directory that is drive
// F: for the whole process, a fresh door of fakes for every input, and the
// run of a reader that ends only in the ways a reader may end.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "door/base/door_error.h"
#include "dropfile/refusal.h"
#include "tests/support/fake_door.h"

namespace lintel::fuzz {

namespace fs = std::filesystem;

inline fs::path MakeScratchDir() {
  std::random_device rd;
  fs::path d =
      fs::temp_directory_path() / ("lintel-fuzz-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(d);
  setenv("LINTEL_DRIVE_F", d.c_str(), 1);
  return d;
}

inline const fs::path& ScratchDir();

inline void RemoveScratchDir() {
  std::error_code ec;
  fs::remove_all(ScratchDir(), ec);
}

inline const fs::path& ScratchDir() {
  static const fs::path dir = MakeScratchDir();
  // Registered once the path exists, so it runs before the path is destroyed.
  static const bool removedAtExit = std::atexit(RemoveScratchDir) == 0;
  (void)removedAtExit;
  return dir;
}

inline void PutFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(ScratchDir() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void ClearScratch() {
  for (const auto& entry : fs::directory_iterator(ScratchDir())) {
    std::error_code ec;
    fs::remove_all(entry.path(), ec);
  }
}

// Runs a step on a fresh door; a DoorError, a reader's refusal or the
// program's end is an orderly outcome, anything else escapes to the fuzzer.
inline bool RunDoor(const std::function<void(Door&)>& step, platform::FakeDoor& fake) {
  try {
    step(fake.door);
    return true;
  } catch (const DoorError&) {
  } catch (const DropFileRefusal&) {
  } catch (const DoorExit&) {
  }
  return false;
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Any bytes as the drop file `name` on drive F:, read and, when the read
// succeeds, written back and read again.
inline void RoundTripDropFile(const std::string& name, const uint8_t* data, size_t size,
                              void (*read)(Door&, const std::string&), void (*write)(Door&)) {
  ClearScratch();
  PutFile(name, AsText(data, size));
  const std::string path = "F:\\" + name;
  platform::FakeDoor fake;
  fake.door.skipPauses = true;
  fake.state.dropFilePath = path;
  if (RunDoor([&](Door& d) { read(d, path); }, fake)) {
    fake.state.localMode = fake.state.baudRate == "LOCAL" ? 1 : 0;
    fake.state.minutesLeft = fake.state.minutesLeftAtStart;
    RunDoor([&](Door& d) { write(d); }, fake);
    platform::FakeDoor again;
    again.door.skipPauses = true;
    RunDoor([&](Door& d) { read(d, path); }, again);
  }
}

}  // namespace lintel::fuzz
