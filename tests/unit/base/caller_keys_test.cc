// The caller's key decoder: each form of each key, whole and byte by byte
// (the line splits sequences anywhere), and bytes that stand for no key.
#include "door/base/caller_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lintel {
namespace {

using K = CallerKeyKind;

// The keys the bytes complete, as a readable text: a byte as itself, a key by name.
std::string Decode(CallerKeyDecoder& d, const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const CallerKey k = d.Feed(static_cast<uint8_t>(c));
    switch (k.kind) {
      case K::None: break;
      case K::Byte: out.push_back(static_cast<char>(k.byte)); break;
      case K::Up: out += "<up>"; break;
      case K::Down: out += "<down>"; break;
      case K::Left: out += "<left>"; break;
      case K::Right: out += "<right>"; break;
      case K::Home: out += "<home>"; break;
      case K::End: out += "<end>"; break;
      case K::Delete: out += "<del>"; break;
    }
  }
  return out;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string keys;
};

TEST(CallerKeyDecoder, EveryFormWholeAndSplit) {
  const DecodeCase cases[] = {
      {"letters, capitals included", "Hi Paul HKMP", "Hi Paul HKMP"},
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", "<up><down><right><left>"},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", "<up><down><right><left>"},
      {"doorway arrows", std::string("\0H\0P\0K\0M", 8), "<up><down><left><right>"},
      {"doorway editing keys", std::string("\0G\0O\0S", 6), "<home><end><del>"},
      {"doorway scan code of no key here", std::string("a\0;b", 4), "ab"},
      {"CSI editing keys", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[3~\x1b[7~\x1b[8~",
       "<home><end><home><end><del><home><end>"},
      {"SS3 home and end", "\x1bOH\x1bOF", "<home><end>"},
      {"a modifier after the first parameter", "\x1b[1;5A\x1b[3;2~", "<up><del>"},
      {"unknown sequences are swallowed whole", "a\x1b[12;40Rb\x1b[2Jc\x1b[99~d\x1bOPe", "abcde"},
      {"DEL is a backspace", "ab\x7f", "ab\b"},
      {"CP437 bytes pass", "caf\x82 \xe1\xfe", "caf\x82 \xe1\xfe"},
      {"a lone Escape drops itself only",
       "a\x1b"
       "b\x1b\x1b[A",
       "ab<up>"},
      {"a control byte breaks a sequence off", "\x1b[1\r", "\r"},
      {"CR NUL is a line end, not a prefix", std::string("x\r\0H", 4), "x\rH"},
      {"NUL NUL: the second is a scan code", std::string("\0\0H", 3), "H"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallerKeyDecoder whole;
    EXPECT_EQ(Decode(whole, c.bytes), c.keys);
    // The same bytes one at a time through a decoder that has seen other input.
    CallerKeyDecoder split;
    EXPECT_EQ(Decode(split, "z"), "z");
    std::string keys;
    for (char b : c.bytes) keys += Decode(split, std::string(1, b));
    EXPECT_EQ(keys, c.keys);
  }
}

}  // namespace
}  // namespace lintel
