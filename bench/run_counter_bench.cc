// The run counter on a full BECK!.USR of 500 entries: a caller already in
// the table (read, count, rewrite under the lock) and a new caller turned
// away because the table is full (read only). Runs in a scratch directory
// made current, as the door runs in its node directory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/run_counter.h"
#include "lintel/fakes/fake_door.h"

namespace {

namespace fs = std::filesystem;

// A node directory made current for the benchmark's lifetime.
class CountNode {
 public:
  CountNode() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("beckon-count-bench-" + std::to_string(rd()));
    fs::create_directories(dir_);
    Put("BECK!.SYS", "5\r\n");
    Put("BECK!.SPE", "SYSOP\r\n");
    std::string table = "500\r\n";
    for (int i = 1; i <= 500; ++i)
      table += "\"USER " + std::to_string(i) + "\"," + std::to_string(i) + "\r\n";
    Put("BECK!.USR", table);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  ~CountNode() {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

 private:
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  fs::path dir_, previous_;
};

void CountFor(benchmark::State& st, const char* callerName) {
  CountNode node;
  for (auto _ : st) {
    lintel::platform::FakeDoor fake;
    fake.state.callerName = callerName;
    beckon::PlayCountTable table;
    benchmark::DoNotOptimize(beckon::CountRun(fake.door, table));
  }
  st.SetItemsProcessed(st.iterations());
}

void BM_CountRunKnownCaller500(benchmark::State& st) { CountFor(st, "USER 250"); }
void BM_CountRunNewCallerFullTable500(benchmark::State& st) { CountFor(st, "JOHN DOE"); }

BENCHMARK(BM_CountRunKnownCaller500);
BENCHMARK(BM_CountRunNewCallerFullTable500);

}  // namespace
