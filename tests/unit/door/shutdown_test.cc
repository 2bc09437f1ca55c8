// DoorShutdown: the closing lines, the release of the line, and a carrier
// loss in the middle of the exit.
#include "door/shutdown.h"

#include "door/carrier.h"
#include "tests/support/door_fixture.h"

namespace lintel::testing {
namespace {

class ShutdownTest : public DoorTest {};

TEST_F(ShutdownTest, ClosingLinesOnlyForY) {
  struct Case {
    // Y in either case asks for the closing lines. Other text, the empty string included, leaves
    // them out, but the door still ends and the line is still released.
    const char* mode;
    bool closing;
  };
  for (const Case& c :
       {Case{"Y", true}, Case{"y", true}, Case{"N", false}, Case{"X", false}, Case{"", false}}) {
    SCOPED_TRACE(c.mode);
    // The shutdown of the row before closed the line, so it is opened again for this one.
    f.line.Open(1, 0, 8, 0, 0, 2);
    f.line.sent.clear();
    EXPECT_TRUE(Ends([&] { DoorShutdown(door, c.mode); }));
    EXPECT_EQ(f.line.sent.find("Thank you for using ") != std::string::npos, c.closing);
    EXPECT_FALSE(f.line.open) << "the line is released";
  }
}

TEST_F(ShutdownTest, PlainCallerGetsPaddedLinesAndTheTrimmedBbsName) {
  f.state.ansiDetected = 0;
  f.state.bbsName = "  TEST BBS  ";
  EXPECT_TRUE(Ends([&] { DoorShutdown(door, kShowClosingLines); }));
  // The 27 characters of the text are centred on 80 columns by 26 blanks, sent as plain text
  // because this caller has no ANSI.
  EXPECT_NE(f.line.sent.find(std::string(26, ' ') + "Thank you for using Beckon!\r\n"),
            std::string::npos)
      << f.line.sent;
  EXPECT_NE(f.line.sent.find("Please wait while TEST BBS reloads."), std::string::npos);
}

TEST_F(ShutdownTest, LocalCallDoesNotTouchTheLine) {
  f.state.localMode = 1;
  // The count is taken first and compared afterwards, so closes made while the fixture was set up
  // do not matter.
  const int closes = f.line.closes;
  EXPECT_TRUE(Ends([&] { DoorShutdown(door, kNoClosingLines); }));
  EXPECT_EQ(f.line.closes, closes);
}

TEST_F(ShutdownTest, CarrierLostDuringTheClosingLinesEndsThroughCarrierLost) {
  // The carrier drops while the first closing line is being sent, so the loss is met inside a
  // shutdown that is already running. That shutdown has to be left for the carrier-lost exit,
  // without going on to the "Please wait" line.
  f.line.onSend = [](platform::FakeLine& line, std::string_view text) {
    if (text.find("Thank you") != std::string_view::npos) line.carrier = false;
  };
  EXPECT_TRUE(Ends([&] { DoorShutdown(door, kShowClosingLines); }));
  EXPECT_NE(f.local.Screen().Dump().find("Carrier lost ..."), std::string::npos);
  EXPECT_EQ(f.line.sent.find("Please wait while"), std::string::npos)
      << "the interrupted exit never continues";
}

TEST_F(ShutdownTest, WriteBackGetsFreshTimeFigures) {
  // No status update ran during the call (display off): the exit computes them.
  f.state.localDisplay = 0;
  // A stale 0 that must not survive the exit. With 45 minutes at the start and no time used, the
  // fresh figure is 45.
  f.state.minutesLeft = 0;
  f.state.minutesLeftAtStart = 45;
  EXPECT_TRUE(Ends([&] { DoorShutdown(door, kNoClosingLines); }));
  EXPECT_EQ(f.state.minutesLeft, 45);
}

}  // namespace
}  // namespace lintel::testing
