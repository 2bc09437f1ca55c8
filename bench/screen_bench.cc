// Screen output speed: ShowText of a typical coloured line to an ANSI
// colour caller with the local screen mirrored, and the plea box.
#include <benchmark/benchmark.h>

#include <string>

#include "lintel/fakes/fake_door.h"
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
    ShowText(d.door, line, 7, 0, /*blink=*/0, /*bell=*/0, /*row=*/12, /*column=*/1,
             /*newLineAfter=*/0, /*centre=*/1, /*caseMode=*/0);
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
    DrawBox(d.door, /*top=*/15, /*left=*/5, /*bottom=*/20, /*right=*/30, /*frameStyle=*/4,
            /*frameForeground=*/12, /*frameBackground=*/1, /*fillForeground=*/14,
            /*fillBackground=*/1, /*fillChar=*/32, /*shadow=*/1, "Written By",
            /*titleForeground=*/14, /*titleBackground=*/1);
    bytes += d.line.sent.size();
    benchmark::DoNotOptimize(d.line.sent.data());
  }
  st.SetItemsProcessed(st.iterations());
  st.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_DrawPleaBox);

}  // namespace
}  // namespace lintel
