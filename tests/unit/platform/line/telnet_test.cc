// The telnet filter on its own: what reaches the door, what is answered,
// and that two telnets settle without answering each other for ever.
#include "platform/line/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace lintel::platform {
namespace {

using casename::CaseName;
using casename::PrintTo;

using namespace std::string_literals;
using namespace telnet;

// The options defined here are ones the filter refuses in the cases below, while the three
// commands after them are swallowed without an answer.
constexpr uint8_t kTerminalType = 24;
constexpr uint8_t kWindowSize = 31;
constexpr uint8_t kTerminalSpeed = 32;
constexpr uint8_t kLineMode = 34;
constexpr uint8_t kNewEnviron = 39;
constexpr uint8_t kAyt = 246;
constexpr uint8_t kDm = 242;
constexpr uint8_t kEl = 248;

// The casts are needed because a uint8_t in a braced list of char would be a narrowing conversion.
// Iac(kIac) gives the doubled byte that stands for one 255 in the data.
std::string Iac(uint8_t command) { return {static_cast<char>(kIac), static_cast<char>(command)}; }
std::string Cmd(uint8_t verb, uint8_t option) { return Iac(verb) + static_cast<char>(option); }
// The body goes in as it is, so a 255 inside it must be doubled by the test case; a single one
// would be read as the start of a command.
std::string Sub(uint8_t option, const std::string& body) {
  return Iac(kSb) + static_cast<char>(option) + body + Iac(kSe);
}

// Data and reply are each gathered over the whole input, so a case fixes the order within each of
// them but not how the two interleave.
struct DecodeCase {
  const char* name;
  std::string in;
  std::string data;
  std::string reply;
  bool offered = false;  // the door made its offers first
};

// Texts holding a NUL need the s suffix, since a plain literal would end at the NUL. The filter's
// state must outlive what comes between: in CrCommandNul the NUL is dropped although a command
// separates it from its CR. Replies follow changes of state, not requests: after an offer, DONT
// ECHO is only the answer to it and gets no reply, but a later DO ECHO is a new request and gets
// WILL ECHO.
const std::vector<DecodeCase>& Cases() {
  static const std::vector<DecodeCase> cases = {
      {.name = "PlainText", .in = "hello, door", .data = "hello, door", .reply = ""},
      {.name = "DoubledIacIsOneDataByte",
       .in = "a" + Iac(kIac) + "b",
       .data = "a\xff"
               "b",
       .reply = ""},
      {.name = "CrNulIsOneCr", .in = "a\r\0b"s, .data = "a\rb", .reply = ""},
      {.name = "CrLfIsOneCr", .in = "a\r\nb", .data = "a\rb", .reply = ""},
      {.name = "CrAloneStays", .in = "a\rb", .data = "a\rb", .reply = ""},
      {.name = "CrCrLf", .in = "\r\r\n", .data = "\r\r", .reply = ""},
      {.name = "LfAloneStays", .in = "a\nb", .data = "a\nb", .reply = ""},
      {.name = "NulAloneStays", .in = "a\0b"s, .data = "a\0b"s, .reply = ""},
      {.name = "CrThenDoubledIac", .in = "\r" + Iac(kIac), .data = "\r\xff", .reply = ""},
      {.name = "CrCommandNul", .in = "\r" + Iac(kNop) + "\0x"s, .data = "\rx", .reply = ""},
      {.name = "CommandsConsumed",
       .in = "a" + Iac(kNop) + "b" + Iac(kGa) + "c" + Iac(kAyt) + "d" + Iac(kDm) + Iac(kEl) + "e",
       .data = "abcde",
       .reply = ""},
      {.name = "StrayCommandByte", .in = Iac('A') + "b", .data = "b", .reply = ""},
      {.name = "SeOutsideSubnegotiation", .in = Iac(kSe) + "x", .data = "x", .reply = ""},
      {.name = "DoEchoAgreed", .in = Cmd(kDo, kEcho), .data = "", .reply = Cmd(kWill, kEcho)},
      {.name = "DoEchoTwiceAnsweredOnce",
       .in = Cmd(kDo, kEcho) + "k" + Cmd(kDo, kEcho),
       .data = "k",
       .reply = Cmd(kWill, kEcho)},
      {.name = "DoSgaAndBinaryAgreed",
       .in = Cmd(kDo, kSuppressGoAhead) + Cmd(kDo, kBinary),
       .data = "",
       .reply = Cmd(kWill, kSuppressGoAhead) + Cmd(kWill, kBinary)},
      {.name = "WillSgaAndBinaryAgreed",
       .in = Cmd(kWill, kSuppressGoAhead) + Cmd(kWill, kBinary),
       .data = "",
       .reply = Cmd(kDo, kSuppressGoAhead) + Cmd(kDo, kBinary)},
      {.name = "CallerEchoRefusedOnce",
       .in = Cmd(kWill, kEcho) + Cmd(kWont, kEcho),
       .data = "",
       .reply = Cmd(kDont, kEcho)},
      {.name = "UnknownOptionsRefused",
       .in = Cmd(kDo, kWindowSize) + Cmd(kWill, kTerminalType) + Cmd(kDo, kLineMode),
       .data = "",
       .reply = Cmd(kWont, kWindowSize) + Cmd(kDont, kTerminalType) + Cmd(kWont, kLineMode)},
      {.name = "OffForOffOptionsUnanswered",
       .in = Cmd(kDont, kWindowSize) + Cmd(kWont, kTerminalType) + Cmd(kDont, kEcho) +
             Cmd(kWont, kBinary),
       .data = "",
       .reply = ""},
      {.name = "DoorTurnsEchoOff",
       .in = Cmd(kDo, kEcho) + Cmd(kDont, kEcho) + Cmd(kDont, kEcho),
       .data = "",
       .reply = Cmd(kWill, kEcho) + Cmd(kWont, kEcho)},
      {.name = "CallerTurnsSgaOff",
       .in = Cmd(kWill, kSuppressGoAhead) + Cmd(kWont, kSuppressGoAhead),
       .data = "",
       .reply = Cmd(kDo, kSuppressGoAhead) + Cmd(kDont, kSuppressGoAhead)},
      {.name = "OfferAcceptedUnanswered",
       .in = Cmd(kDo, kEcho) + Cmd(kDo, kSuppressGoAhead) + Cmd(kWill, kSuppressGoAhead) +
             Cmd(kDo, kBinary) + Cmd(kWill, kBinary) + Cmd(kDo, kEcho),
       .data = "",
       .reply = "",
       .offered = true},
      {.name = "OfferRefusedUnansweredThenAskedAgain",
       .in = Cmd(kDont, kEcho) + Cmd(kWont, kBinary) + Cmd(kDo, kEcho),
       .data = "",
       .reply = Cmd(kWill, kEcho),
       .offered = true},
      {.name = "OfferAcceptedThenTurnedOff",
       .in = Cmd(kDo, kEcho) + Cmd(kDont, kEcho),
       .data = "",
       .reply = Cmd(kWont, kEcho),
       .offered = true},
      {.name = "Subnegotiation",
       .in = "a" + Sub(kTerminalType, "\x01") + "b",
       .data = "ab",
       .reply = ""},
      {.name = "SubnegotiationTextNeverShown",
       .in = Sub(kTerminalType, "\0xterm-256color"s),
       .data = "",
       .reply = ""},
      {.name = "SubnegotiationWithDoubledIac",
       .in = Sub(kWindowSize, "\0"s + Iac(kIac) + "\0\x18"s) + "z",
       .data = "z",
       .reply = ""},
      {.name = "SubnegotiationEndingInDoubledIac",
       .in = Sub(kWindowSize, Iac(kIac)) + "q",
       .data = "q",
       .reply = ""},
      {.name = "LongSubnegotiation",
       .in = Sub(kTerminalType, std::string(600, 'x')) + "k",
       .data = "k",
       .reply = ""},
      {.name = "SubnegotiationWithoutSe",
       .in = Iac(kSb) + "\x18xt" + Cmd(kWill, kEcho) + "k",
       .data = "k",
       .reply = Cmd(kDont, kEcho)},
      {.name = "CrAcrossSubnegotiation",
       .in = "a\r" + Sub(kWindowSize, "\0P\0\x18"s) + "\0b"s,
       .data = "a\rb",
       .reply = ""},
      {.name = "TerminalGreeting",
       .in = Cmd(kWill, kWindowSize) + Cmd(kWill, kTerminalSpeed) + Cmd(kWill, kTerminalType) +
             Cmd(kWill, kNewEnviron) + Cmd(kDo, kEcho) + Cmd(kWill, kLineMode) +
             Cmd(kDo, kSuppressGoAhead) + Sub(kWindowSize, "\0P\0\x18"s) + "hi\r\n",
       .data = "hi\r",
       .reply = Cmd(kDont, kWindowSize) + Cmd(kDont, kTerminalSpeed) + Cmd(kDont, kTerminalType) +
                Cmd(kDont, kNewEnviron) + Cmd(kWill, kEcho) + Cmd(kDont, kLineMode) +
                Cmd(kWill, kSuppressGoAhead)},
  };
  return cases;
}

struct Decoded {
  std::string data;
  std::string reply;
};

// Decodes the case's bytes, cut at the given offsets, as reads of the line deliver them.
Decoded DecodeInPieces(const DecodeCase& c, const std::vector<size_t>& cuts) {
  // A fresh filter for each run keeps option states and a half-read command from leaking into the
  // next one.
  TelnetFilter filter;
  // The offer's bytes are dropped, so the expected reply of an offered case holds only the answers
  // that follow it.
  if (c.offered) {
    std::string offer;
    filter.Offer(offer);
  }
  Decoded out;
  // Cuts are offsets into the input, not lengths, and must ascend, because cut - from is unsigned.
  // Cuts 1 and 3 in five bytes give pieces of 1, 2 and 2 bytes, the last one from the call after
  // the loop. Decode has to append to both strings, or only the last piece would be left to
  // compare.
  size_t from = 0;
  for (size_t cut : cuts) {
    filter.Decode(std::string_view(c.in).substr(from, cut - from), out.data, out.reply);
    from = cut;
  }
  filter.Decode(std::string_view(c.in).substr(from), out.data, out.reply);
  return out;
}

class TelnetDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TelnetDecodeTest, Whole) {
  Decoded d = DecodeInPieces(GetParam(), {});
  EXPECT_EQ(d.data, GetParam().data);
  EXPECT_EQ(d.reply, GetParam().reply);
}

// Cuts at 1 to size - 1 make each piece one byte long, so whatever the filter has to remember,
// such as a CR, an IAC or a verb awaiting its option, must survive between calls.
TEST_P(TelnetDecodeTest, ByteByByte) {
  std::vector<size_t> cuts;
  for (size_t i = 1; i < GetParam().in.size(); ++i) cuts.push_back(i);
  Decoded d = DecodeInPieces(GetParam(), cuts);
  EXPECT_EQ(d.data, GetParam().data);
  EXPECT_EQ(d.reply, GetParam().reply);
}

// Each offset gets a run of its own, so a failure names the exact split. The cost grows with the
// input: LongSubnegotiation has 606 bytes and therefore 605 runs.
TEST_P(TelnetDecodeTest, SplitAnywhere) {
  for (size_t cut = 1; cut < GetParam().in.size(); ++cut) {
    Decoded d = DecodeInPieces(GetParam(), {cut});
    EXPECT_EQ(d.data, GetParam().data) << "cut at " << cut;
    EXPECT_EQ(d.reply, GetParam().reply) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Telnet, TelnetDecodeTest, ::testing::ValuesIn(Cases()), CaseName);

// Some literals are split in two because b is a hex digit and would otherwise be taken into the
// \xff escape before it. The last case shows that bytes which are verbs after an IAC pass
// unchanged when they stand alone.
TEST(TelnetEncode, DoublesEvery255AndNothingElse) {
  struct {
    std::string text;
    std::string wire;
  } const cases[] = {
      {"", ""},
      {"plain \x1b[1;37mtext\n", "plain \x1b[1;37mtext\n"},
      {"\xff", "\xff\xff"},
      {"a\xff\xff"
       "b",
       "a\xff\xff\xff\xff"
       "b"},
      {"\0\xfe\xfb"s, "\0\xfe\xfb"s},
  };
  for (const auto& c : cases) {
    // The text already in the string shows that Encode appends and leaves what was there before.
    std::string wire = "kept";
    TelnetFilter::Encode(c.text, wire);
    EXPECT_EQ(wire, "kept" + c.wire);

    // What the door sends is what the far end's telnet reads back.
    TelnetFilter far;
    std::string data, reply;
    // The offset 4 skips "kept". This round trip works only for texts without CR LF or CR NUL,
    // because Decode drops the second byte of those pairs.
    far.Decode(wire.substr(4), data, reply);
    EXPECT_EQ(data, c.text);
    EXPECT_EQ(reply, "");
  }
}

TEST(TelnetOffer, EchoNoGoAheadAndBinaryBothWays) {
  TelnetFilter filter;
  std::string offer;
  filter.Offer(offer);
  // Echo is offered in one direction only: there is no DO ECHO, in keeping with the refusal of the
  // caller's echo in the decode cases.
  EXPECT_EQ(offer, Cmd(kWill, kEcho) + Cmd(kWill, kSuppressGoAhead) + Cmd(kDo, kSuppressGoAhead) +
                       Cmd(kWill, kBinary) + Cmd(kDo, kBinary));
}

// A naive telnet that agrees to everything, answering every request,
// repeated or not: the peer that makes loops when a door answers acks.
std::string NaivePeer(const std::string& in) {
  std::string reply;
  // Adding 2 to i, rather than subtracting it from the size, keeps the bound right for an empty
  // input, where the unsigned size would wrap.
  for (size_t i = 0; i + 2 < in.size(); ++i) {
    if (static_cast<uint8_t>(in[i]) != kIac) continue;
    auto verb = static_cast<uint8_t>(in[i + 1]);
    uint8_t answer = verb == kDo ? kWill : verb == kWill ? kDo : verb == kDont ? kWont : kDont;
    // The four negotiating verbs are the values from WILL upward; lower commands such as NOP get
    // no answer.
    if (verb >= kWill) reply += Cmd(answer, static_cast<uint8_t>(in[i + 2]));
    // Together with the loop's own step this moves three bytes on, past the verb and the option.
    i += 2;
  }
  return reply;
}

// The door against another filter like it (both offering at once) and
// against the naive telnet (which also asks to echo): both go quiet.
TEST(TelnetNegotiation, SettlesWithEitherKindOfPeer) {
  constexpr int kRounds = 8;  // far more than any agreement takes
  for (bool naive : {false, true}) {
    TelnetFilter door, peer;
    std::string toPeer, toDoor, data;
    door.Offer(toPeer);
    if (naive) {
      // The naive peer's WILL ECHO crosses the door's offers. The door answers DONT ECHO, the peer
      // acknowledges with WONT ECHO, and the door must leave that unanswered. Both directions are
      // then empty after three rounds.
      toDoor = Cmd(kWill, kEcho);
    } else {
      peer.Offer(toDoor);
    }
    int round = 0;
    // One empty direction is not enough to stop, since the bytes still under way in the other may
    // call for an answer. Two filters need two rounds: each refuses the other's echo, then takes
    // the refusal in silence.
    for (; round < kRounds && !(toPeer.empty() && toDoor.empty()); ++round) {
      std::string nextToPeer, nextToDoor;
      if (naive) {
        nextToDoor = NaivePeer(toPeer);
      } else {
        peer.Decode(toPeer, data, nextToDoor);
      }
      // Both sides read what was sent in the previous round before either string is replaced, so
      // messages cross as they do when both ends speak at once.
      door.Decode(toDoor, data, nextToPeer);
      toPeer = nextToPeer;
      toDoor = nextToDoor;
    }
    // Peers that keep answering each other use up the rounds and leave round equal to kRounds, so
    // a loop fails the test instead of hanging it.
    EXPECT_LT(round, kRounds) << (naive ? "naive peer" : "filter peer");
    // Both filters append to this one string, so a negotiation byte let through as text on either
    // side shows up here.
    EXPECT_EQ(data, "");
  }
}

}  // namespace
}  // namespace lintel::platform
