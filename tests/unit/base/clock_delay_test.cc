// Seconds and minutes of day from the clock text, and Delay's length in
// timer ticks on a fake clock, its early end on a hang-up signal or a
// caller's hang-up, and its test hook.
#include "door/base/clock_delay.h"

#include <gtest/gtest.h>

#include "lintel/fakes/fake_door.h"
#include "platform/os/signals.h"

namespace lintel {
namespace {

// Runs the clock readers and Delay against a FakeDoor, which supplies the clock, line and carrier.
// A Delay test sets these up, calls Delay, then compares MonotonicMs before and after or looks at
// the count of waits. The hang-up mark is not part of the fake, so the fixture looks after it.
constexpr double kTickMs = 1000.0 / 18.2065;

TEST(SecondsOfDay, FromTheClockText) {
  struct {
    int h, m, s;
    // 10:30:15 gives 10 * 3600 + 30 * 60 + 15 = 37815 seconds and 10 * 60 + 30 = 630 minutes. The
    // last second of the day, 86399, does not fit 16 bits.
    int32_t seconds;
    int16_t minutes;
  } cases[] = {
      {0, 0, 0, 0, 0},
      {23, 59, 59, 86399, 1439},
      {10, 30, 15, 37815, 630},
      {9, 5, 7, 32707, 545},
  };
  for (const auto& c : cases) {
    platform::FakeDoor fake;
    fake.clock.SetTime(c.h, c.m, c.s);
    EXPECT_EQ(SecondsOfDay(fake.door), c.seconds);
    EXPECT_EQ(MinuteOfDay(fake.door), c.minutes);
  }
}

class DelayTest : public testing::Test {
 protected:
  // Cleared on both sides because the mark outlives a test: left set, it would cut short the next
  // Delay.
  void SetUp() override { platform::MarkHangupForTest(false); }
  void TearDown() override { platform::MarkHangupForTest(false); }
  platform::FakeDoor fake;
};

TEST_F(DelayTest, LastsEighteenTicksPerSecond) {
  for (int16_t n : {int16_t{1}, int16_t{2}, int16_t{5}}) {
    const int64_t start = fake.clock.MonotonicMs();
    Delay(fake.door, n);
    const double ticks = static_cast<double>(fake.clock.MonotonicMs() - start) / kTickMs;
    // A tick is about 54.9 ms, so one second must last at least 988.7 ms and less than 1043.6 ms.
    EXPECT_GE(ticks, 18.0 * n) << n;
    EXPECT_LT(ticks, 18.0 * n + 1) << n;
  }
}

TEST_F(DelayTest, ZeroAndNegativeDoNotWait) {
  for (int16_t n : {int16_t{0}, int16_t{-3}}) {
    Delay(fake.door, n);
    EXPECT_EQ(fake.clock.waits, 0) << n;
  }
}

TEST_F(DelayTest, SleepsInWaits) {
  Delay(fake.door, 3);
  EXPECT_GT(fake.clock.waits, 0);
}

TEST_F(DelayTest, HangupEndsItAtOnce) {
  platform::MarkHangupForTest(true);
  const int64_t start = fake.clock.MonotonicMs();
  Delay(fake.door, 30);
  EXPECT_EQ(fake.clock.MonotonicMs(), start);
}

TEST_F(DelayTest, ACallerHangingUpEndsItWithinATenthOfASecond) {
  fake.line.Open(1, 0, 8, 0, 0, 2);
  fake.carrier.armed = true;
  fake.line.carrier = false;
  const int64_t start = fake.clock.MonotonicMs();
  Delay(fake.door, 2);
  // Without the hang-up this Delay would last 36 ticks, about 1977 ms.
  EXPECT_LE(fake.clock.MonotonicMs() - start, 100);  // on the fake clock
  EXPECT_TRUE(fake.carrier.pending) << "the next check point ends the door";
}

TEST_F(DelayTest, SkipPausesReturnsAtOnce) {
  fake.door.skipPauses = true;
  Delay(fake.door, 30);
  EXPECT_EQ(fake.clock.waits, 0);
}

}  // namespace
}  // namespace lintel
