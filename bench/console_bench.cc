// Speed of the local screen: the console device on mixed text and colour
// sequences, and RenderDiff for a whole-screen change and a one-cell change.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/console/local_screen.h"
#include "platform/console/render_diff.h"

namespace lintel::platform {
namespace {

// What the door writes: positioned, coloured lines of text with line ends.
std::string MixedOutput() {
  std::string s;
  for (int i = 0; i < 200; ++i) {
    // Rows run from 1 to 23, and the two colour digits go through all 64 pairs every 64 lines: i =
    // 30 gives row 8, foreground 6, background 3.
    s += "\x1b[" + std::to_string(i % 23 + 1) + ";1f\x1b[0;1;3" + std::to_string(i % 8) + ";4" +
         std::to_string((i / 8) % 8) + "m";
    s += "The quick brown fox \xcd\xcd\xcd jumps over the lazy dog ";
    s += "\x1b[0K\r\n";
  }
  return s;
}

void BM_ConsoleThroughput(benchmark::State& state) {
  const std::string bytes = MixedOutput();
  // One screen serves the whole run, so every pass after the first writes over what the last one
  // left; building it is not timed.
  LocalScreen local;
  for (auto _ : state) {
    local.Write(bytes);
    benchmark::DoNotOptimize(local.Screen());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ConsoleThroughput);

// Letters shift with row and column and the attribute steps up at every tenth column, so
// neighbouring cells differ: with first 'a' and attr 0x07, row 1, column 20 gets 27 % 26 = 1, a
// 'b', in 0x09.
void Fill(TextScreen& s, uint8_t attr, char first) {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      s.Set(row, column,
            Cell{static_cast<uint8_t>(first + (row * 7 + column) % 26),
                 static_cast<uint8_t>(attr + (column / 10))});
}

void BM_RenderDiffFullScreen(benchmark::State& state) {
  TextScreen shown, wanted;
  Fill(shown, 0x07, 'a');
  // Capitals against small letters: no cell has the same character on both screens, so the diff
  // can skip none.
  Fill(wanted, 0x1E, 'A');
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = RenderDiff(shown, wanted);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  // The size of the last pass's output, which shows a change in what is sent even where the time
  // stays the same.
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderDiffFullScreen);

void BM_RenderDiffOneCell(benchmark::State& state) {
  TextScreen shown;
  Fill(shown, 0x07, 'a');
  TextScreen wanted = shown;
  // Fill left 'u' in 0x0B here (124 % 26 = 20, 0x07 + 4), so both character and attribute change,
  // and this is the only cell that differs.
  wanted.Set(12, 40, Cell{'#', 0x4F});
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = RenderDiff(shown, wanted);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderDiffOneCell);

}  // namespace
}  // namespace lintel::platform
