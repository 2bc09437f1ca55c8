// The line's translations on their own: telnet decode of a caller's
// stream, and the door's CP437 art turned into UTF-8 (and back), in bytes
// per second.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/line/charset.h"
#include "platform/line/telnet.h"

namespace {

using lintel::platform::AppendCp437AsUtf8;
using lintel::platform::TelnetFilter;
using lintel::platform::Utf8ToCp437;

constexpr size_t kSize = 64 * 1024;

std::string Repeat(const std::string& unit) {
  std::string text;
  while (text.size() < kSize) text += unit;
  text.resize(kSize);
  return text;
}

// Typing and pasted lines as a telnet delivers them: CR NUL line ends, a
// doubled 255, now and then a keep-alive and a window-size report.
const std::string& CallerStream() {
  static const std::string s =
      Repeat(std::string("the quick brown fox jumps over the lazy dog\r\0", 45) + "\xff\xff" +
             "\xff\xf1" + std::string("\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0", 9));
  return s;
}

// A screen of ANSI art: colour changes, box drawing, shades and text.
const std::string& DoorArt() {
  static const std::string s = Repeat(
      "\x1b[1;37;44m\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xbb\x1b[0m Welcome \xb0\xb1\xb2\xdb\r\n"
      "\x1b[12;40H\xba caller \xba\x1b[33m\x10\x11\x1e\x1f\r\n");
  return s;
}

void BM_TelnetDecode(benchmark::State& state) {
  const std::string& in = CallerStream();
  TelnetFilter filter;
  std::string data, reply;
  for (auto _ : state) {
    data.clear();
    reply.clear();
    filter.Decode(in, data, reply);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_TelnetDecode);

void BM_TelnetEncode(benchmark::State& state) {
  const std::string& text = DoorArt();
  std::string wire;
  for (auto _ : state) {
    wire.clear();
    TelnetFilter::Encode(text, wire);
    benchmark::DoNotOptimize(wire.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TelnetEncode);

void BM_Cp437ToUtf8(benchmark::State& state) {
  const std::string& text = DoorArt();
  std::string out;
  for (auto _ : state) {
    out.clear();
    AppendCp437AsUtf8(text, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Cp437ToUtf8);

void BM_Utf8ToCp437(benchmark::State& state) {
  std::string utf8;
  AppendCp437AsUtf8(DoorArt(), utf8);
  Utf8ToCp437 decoder;
  std::string out;
  for (auto _ : state) {
    out.clear();
    decoder.Decode(utf8, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
}
BENCHMARK(BM_Utf8ToCp437);

}  // namespace
