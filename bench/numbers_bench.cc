// Costs of the number texts and of reading a text record file: a drop file
// is read and the status line formatted on every call, so these stay cheap.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "door/base/numbers.h"
#include "door/base/text_record_file.h"

namespace {

void BM_FormatSingle(benchmark::State& state) {
  float values[] = {1000.0f, 0.5f, 1.0f / 3.0f, 12345678.0f, 1e-8f, -2.5f, 3.14159f, 86399.0f};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lintel::FormatNumber(values[i++ % 8]));
  }
}
BENCHMARK(BM_FormatSingle);

void BM_FormatInteger(benchmark::State& state) {
  int32_t v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lintel::FormatNumber(v++));
}
BENCHMARK(BM_FormatInteger);

void BM_ParseNumber(benchmark::State& state) {
  const char* texts[] = {"  -3.5xyz", "12345", "&HFF", "1.234568E+07", "1 2 3", ".3333333"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lintel::ParseNumber(texts[i++ % 6]));
}
BENCHMARK(BM_ParseNumber);

// A run-count file of n records, read field by field as the run counter does.
void BM_ReadRecords(benchmark::State& state) {
  char path[] = "/tmp/lintel-bench-XXXXXX";
  int fd = mkstemp(path);
  close(fd);
  {
    std::ofstream out(path, std::ios::binary);
    for (int64_t i = 0; i < state.range(0); ++i)
      out << "\"CALLER NUMBER " << i << "\"," << i % 97 << "\r\n";
  }
  for (auto _ : state) {
    lintel::TextRecordFile in =
        lintel::TextRecordFile::OpenForInput(path, lintel::Sharing::Exclusive);
    while (!in.AtEnd()) {
      benchmark::DoNotOptimize(in.ReadField());
      benchmark::DoNotOptimize(in.ReadNumber());
    }
    in.Close();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::remove(path);
}
BENCHMARK(BM_ReadRecords)->Arg(50)->Arg(5000);

}  // namespace
