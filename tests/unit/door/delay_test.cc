// Pauses during a call: a hang-up does not wait for the pause to end.
#include "door/base/clock_delay.h"
#include "tests/support/door_fixture.h"

namespace lintel::testing {
namespace {

class DelayTest : public DoorTest {};

TEST_F(DelayTest, APauseEndsSoonAfterTheCallerHangsUp) {
  f.line.carrier = false;
  const int64_t start = Now();
  Delay(door, 2);
  EXPECT_LE(Now() - start, 200);
  EXPECT_TRUE(f.carrier.pending) << "the next check point ends the door";
}

TEST_F(DelayTest, APauseLastsEighteenTicksASecond) {
  const int64_t start = Now();
  Delay(door, 2);
  EXPECT_GE(Now() - start, 1977);  // 36 ticks of 1/18.2065 s
  EXPECT_LE(Now() - start, 2000);
}

}  // namespace
}  // namespace lintel::testing
