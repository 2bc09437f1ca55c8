// Screen output speed: ShowText of a typical coloured line to an ANSI
// colour caller with the local screen mirrored, and the plea box.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/fake_door.h"
#include "screen/boxit.h"
#include "screen/display.h"

namespace lintel {
namespace {

struct BenchDoor : platform::FakeDoor {
  BenchDoor() {
    line.open = true;
    state.ansiDetected = -1;
    state.colorEnabled = -1;
    state.localDisplay = -1;
    state.crlf = "\r\n";
  }
};

void BM_ShowTextColouredLine(benchmark::State& st) {
  BenchDoor d;
  const std::string line = "Thank you for using ^Beckon^, press <%}ENTER}> to go back to @The BBS@";
  size_t bytes = 0;
  for (auto _ : st) {
    d.line.sent.clear();
    ShowText(d.door, line, 7, 0, 0, 0, 12, 1, 0, 1, 0);
    bytes += d.line.sent.size();
    benchmark::DoNotOptimize(d.line.sent.data());
  }
  st.SetItemsProcessed(st.iterations());
  st.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ShowTextColouredLine);

void BM_DrawPleaBox(benchmark::State& st) {
  BenchDoor d;
  size_t bytes = 0;
  for (auto _ : st) {
    d.line.sent.clear();
    DrawBox(d.door, 15, 5, 20, 30, 4, 12, 1, 14, 1, 32, 1, "Written By", 14, 1);
    bytes += d.line.sent.size();
    benchmark::DoNotOptimize(d.line.sent.data());
  }
  st.SetItemsProcessed(st.iterations());
  st.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_DrawPleaBox);

}  // namespace
}  // namespace lintel
