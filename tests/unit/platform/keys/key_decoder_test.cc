// Terminal bytes to PC keys: xterm, Linux console and tmux forms, split
// across reads, the lone-Escape deadline, Alt-letters, unknown sequences.
#include "platform/keys/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace lintel::platform {
namespace {

using casename::CaseName;
using casename::PrintTo;

// Replays timed terminal input through a KeyDecoder and compares the keys that come out. A case
// lists chunks of bytes with their arrival times; Replay feeds them in order, takes every key
// ready after each read, and looks once more at the case's final time, when an Escape still
// waiting may have run out. Each case runs both whole and one byte per read, and must give the
// same keys either way. The sequence table is put through the same replay, row by row.
struct Chunk {
  std::string bytes;
  int64_t atMs;
};

// The times decide the outcome as much as the bytes: x arriving 30 ms after an Escape makes Alt-X,
// while at 60 ms the Escape has become a key of its own and x follows it.
struct KeyCase {
  const char* name;
  std::vector<Chunk> chunks;
  int64_t finalMs;  // when the door last looks
  std::vector<std::string> keys;
};

// An extended key is two bytes, a NUL and the scan code. The NUL is built by count because a
// string made from the literal "\0" would be empty.
std::string Scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }

// clang-format off
const KeyCase kCases[] = {
    {"Letter", {{"a", 0}}, 0, {"a"}},
    {"EnterCr", {{"\r", 0}}, 0, {"\r"}},
    {"EnterLf", {{"\n", 0}}, 0, {"\r"}},
    {"BackspaceDel", {{"\x7f", 0}}, 0, {"\b"}},
    {"BackspaceBs", {{"\b", 0}}, 0, {"\b"}},
    {"HighByteAsItself", {{"\xe9", 0}}, 0, {"\xe9"}},
    {"XtermF1", {{"\x1bOP", 0}}, 0, {Scan(0x3B)}},
    {"XtermF4", {{"\x1bOS", 0}}, 0, {Scan(0x3E)}},
    {"XtermF5", {{"\x1b[15~", 0}}, 0, {Scan(0x3F)}},
    {"XtermF6", {{"\x1b[17~", 0}}, 0, {Scan(0x40)}},
    {"XtermF10", {{"\x1b[21~", 0}}, 0, {Scan(0x44)}},
    {"RxvtF1", {{"\x1b[11~", 0}}, 0, {Scan(0x3B)}},
    {"RxvtF4", {{"\x1b[14~", 0}}, 0, {Scan(0x3E)}},
    {"LinuxF1", {{"\x1b[[A", 0}}, 0, {Scan(0x3B)}},
    {"LinuxF5", {{"\x1b[[E", 0}}, 0, {Scan(0x3F)}},
    {"ArrowsCsi", {{"\x1b[A\x1b[B\x1b[C\x1b[D", 0}}, 0,
     {Scan(0x48), Scan(0x50), Scan(0x4D), Scan(0x4B)}},
    {"ArrowsSs3", {{"\x1bOA\x1bOB\x1bOC\x1bOD", 0}}, 0,
     {Scan(0x48), Scan(0x50), Scan(0x4D), Scan(0x4B)}},
    {"HomeForms", {{"\x1b[H\x1bOH\x1b[1~\x1b[7~", 0}}, 0,
     {Scan(0x47), Scan(0x47), Scan(0x47), Scan(0x47)}},
    {"EndForms", {{"\x1b[F\x1bOF\x1b[4~\x1b[8~", 0}}, 0,
     {Scan(0x4F), Scan(0x4F), Scan(0x4F), Scan(0x4F)}},
    {"EditingKeys", {{"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", 0}}, 0,
     {Scan(0x49), Scan(0x51), Scan(0x52), Scan(0x53)}},
    {"AltXLower", {{"\x1bx", 0}}, 0, {Scan(0x2D)}},
    {"AltNUpper", {{"\x1bN", 0}}, 0, {Scan(0x31)}},
    {"AltQAndM", {{"\x1bq\x1bM", 0}}, 0, {Scan(0x10), Scan(0x32)}},
    {"AltOWaitsForSs3Deadline", {{"\x1bO", 0}}, 60, {Scan(0x18)}},
    {"AltOBeforeDeadlineNothing", {{"\x1bO", 0}}, 40, {}},
    {"SplitAcrossReads", {{"\x1b[1", 0}, {"5~", 10}}, 10, {Scan(0x3F)}},
    {"SplitAfterEscape", {{"\x1b", 0}, {"OP", 20}}, 20, {Scan(0x3B)}},
    {"LoneEscapeAfterDeadline", {{"\x1b", 0}}, 50, {"\x1b"}},
    {"LoneEscapeNotBeforeDeadline", {{"\x1b", 0}}, 49, {}},
    {"EscapeThenLetterLater", {{"\x1b", 0}, {"x", 60}}, 60, {"\x1b", "x"}},
    {"EscapeThenLetterSoonIsAlt", {{"\x1b", 0}, {"x", 30}}, 30, {Scan(0x2D)}},
    {"EscapeEscape", {{"\x1b\x1b", 0}}, 60, {"\x1b", "\x1b"}},
    {"EscapeBeforeEnter", {{"\x1b\r", 0}}, 0, {"\x1b", "\r"}},
    {"UnknownCsiIgnored", {{"\x1b[1;5Ax", 0}}, 0, {"x"}},
    {"UnknownTildeIgnored", {{"\x1b[200~y", 0}}, 0, {"y"}},
    {"UnknownSs3Ignored", {{"\x1bOZz", 0}}, 0, {"z"}},
    {"UnknownLinuxIgnored", {{"\x1b[[Zz", 0}}, 0, {"z"}},
    {"UnknownAltIgnored", {{"\x1b" "1z", 0}}, 0, {"z"}},
    {"BrokenOffSequenceDropped", {{"\x1b[1", 0}}, 60, {}},
    {"BrokenOffByControl", {{"\x1b[1\rq", 0}}, 0, {"\r", "q"}},
    {"KeysAroundSequences", {{"a\x1b[Ab", 0}}, 0, {"a", Scan(0x48), "b"}},
};
// clang-format on

// Feeds the case as given, or one byte per read, collecting keys as the door
// would (after each read, and once more at the end).
std::vector<std::string> Replay(const KeyCase& c, bool byteByByte) {
  KeyDecoder d;
  std::vector<std::string> keys;
  auto drain = [&](int64_t now) {
    // An empty string from Next means no key is ready yet, so the loop ends there and bytes still
    // waiting stay in the decoder for the next read.
    for (std::string k = d.Next(now); !k.empty(); k = d.Next(now)) keys.push_back(k);
  };
  for (const Chunk& chunk : c.chunks) {
    if (byteByByte) {
      for (char b : chunk.bytes) {
        // All bytes of a chunk carry the same time, so cutting it up never uses up any of the
        // Escape's deadline.
        d.Feed(std::string_view(&b, 1), chunk.atMs);
        drain(chunk.atMs);
      }
    } else {
      d.Feed(chunk.bytes, chunk.atMs);
      drain(chunk.atMs);
    }
  }
  // No bytes arrive here, only time passes: a lone Escape fed at 0 gives nothing at 49 and the key
  // at 50, and an unfinished "\x1b[1" is dropped without a key.
  drain(c.finalMs);
  return keys;
}

class KeyDecoderTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoderTest, WholeAndByteByByte) {
  EXPECT_EQ(Replay(GetParam(), false), GetParam().keys) << "whole";
  EXPECT_EQ(Replay(GetParam(), true), GetParam().keys) << "byte by byte";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTest, ::testing::ValuesIn(kCases), CaseName);

// No row of the table hides another: each decodes to its own key.
TEST(KeyTable, EveryRowDecodesToItsKey) {
  for (const KeySequence& k : KeySequences()) {
    // The last look at 60 ms is past the 50 ms deadline, so a row that is also the start of a
    // longer sequence would still have to come out.
    KeyCase c{"row", {{std::string(k.bytes), 0}}, 60, {Scan(k.scan)}};
    // The message leaves out the leading Escape, which would upset the terminal showing it.
    EXPECT_EQ(Replay(c, false), c.keys) << "row " << k.bytes.substr(1);
    EXPECT_EQ(Replay(c, true), c.keys) << "row " << k.bytes.substr(1);
  }
}

TEST(KeyDecoderPending, ReportsTimeUntilEscapeResolves) {
  KeyDecoder d;
  EXPECT_EQ(d.PendingMs(0), -1);
  d.Feed("\x1b", 100);
  // The Escape came at 100 and resolves at 150, which is 20 ms away from 130.
  EXPECT_EQ(d.PendingMs(130), 20);
  // Past the deadline the wait is 0, not negative, since -1 means that nothing is pending.
  EXPECT_EQ(d.PendingMs(200), 0);
  EXPECT_EQ(d.Next(200), "\x1b");
  EXPECT_EQ(d.PendingMs(200), -1);
  d.Feed("a", 300);
  // A plain letter has nothing to wait for, so it is due at once.
  EXPECT_EQ(d.PendingMs(300), 0);
}

}  // namespace
}  // namespace lintel::platform
