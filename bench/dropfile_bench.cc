// Reading each drop-file format and writing it back, from the test
// fixtures copied into a scratch directory that is drive P: (the drive the fixtures name).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "dropfile/select.h"
#include "lintel/fakes/fake_door.h"

namespace {

namespace fs = std::filesystem;

// fixture is a directory under tests/fixtures/dropfile, dropFile the file to read inside it.
struct BenchCase {
  const char* fixture;
  const char* dropFile;
};

// clang-format off
constexpr BenchCase kCases[] = {
    {"doorsys-remote", "DOOR.SYS"},      {"callinfo-remote", "CALLINFO.BBS"},
    {"dorinfo-remote", "DORINFO2.DEF"},  {"sfdoors-remote", "SFDOORS.DAT"},
    {"chaintxt-remote", "CHAIN.TXT"},    {"userinfo-remote", "USERINFO.DAT"},
    {"gtuser-remote", "GTUSER.BBS"},     {"pcboard-remote", "PCBOARD.SYS"},
    {"userssys-remote", "USERS.SYS"},
};
// clang-format on

fs::path NodeFor(const BenchCase& c) {
  // A random name keeps runs apart: the library may call a benchmark function several times while
  // it settles the iteration count, and each call makes its own directory and removes it at the
  // end.
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("lintel-bench-" + std::to_string(rd()));
  fs::create_directories(dir);
  // Found from this source file's path as compiled, so the source tree must still be there when
  // the benchmark runs.
  fs::path fixtures = fs::path(__FILE__).parent_path().parent_path() / "tests/fixtures/dropfile";
  for (const auto& entry : fs::directory_iterator(fixtures / c.fixture)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
  }
  // Replaces the value the previous benchmark set. It holds for the whole process, so it must be
  // set before a P: path is opened.
  setenv("LINTEL_DRIVE_P", dir.c_str(), 1);
  return dir;
}

void ReadAndWriteBack(benchmark::State& bench, const BenchCase& c) {
  fs::path dir = NodeFor(c);
  const std::string path = std::string("P:\\") + c.dropFile;
  for (auto _ : bench) {
    // A new door for every pass, so nothing read earlier carries over; its construction is part of
    // the measured time.
    lintel::platform::FakeDoor fake;
    fake.door.skipPauses = true;
    fake.state.dropFilePath = path;
    lintel::ReadDropFile(fake.door, path);
    // Puts the time left back to its starting value, so the write-back sees a call that has used
    // no minutes.
    fake.state.minutesLeft = fake.state.minutesLeftAtStart;
    lintel::WriteDropFile(fake.door);
  }
  bench.SetItemsProcessed(bench.iterations());
  fs::remove_all(dir);
}

void ReadOnly(benchmark::State& bench, const BenchCase& c) {
  fs::path dir = NodeFor(c);
  const std::string path = std::string("P:\\") + c.dropFile;
  for (auto _ : bench) {
    lintel::platform::FakeDoor fake;
    lintel::ReadDropFile(fake.door, path);
    // Keeps the compiler from dropping a result nothing else uses.
    benchmark::DoNotOptimize(fake.state.callerName);
  }
  bench.SetItemsProcessed(bench.iterations());
  fs::remove_all(dir);
}

// Its initialiser runs before main, which is what registers the benchmarks; the value itself is
// not needed. Each case gives two, such as BM_DropFileRead/DOOR.SYS and
// BM_DropFileReadWriteBack/DOOR.SYS, so a new row in kCases is enough to add a format.
const bool kRegistered = [] {
  for (const BenchCase& c : kCases) {
    benchmark::RegisterBenchmark((std::string("BM_DropFileRead/") + c.dropFile).c_str(), ReadOnly,
                                 c);
    benchmark::RegisterBenchmark((std::string("BM_DropFileReadWriteBack/") + c.dropFile).c_str(),
                                 ReadAndWriteBack, c);
  }
  return true;
}();

}  // namespace
