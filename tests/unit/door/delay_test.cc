// Pauses during a call: a hang-up does not wait for the pause to end.
#include "door/base/clock_delay.h"

#include "tests/unit/door/door_fixture.h"

namespace lintel::testing {
namespace {

class DelayTest : public DoorTest {};

}  // namespace
}  // namespace lintel::testing


namespace lintel::testing {
namespace {

TEST_F(DelayTest, APauseEndsSoonAfterTheCallerHangsUp) {
  f.line.carrier = false;
  const int64_t start = Now();
  Delay(door, 2);
  EXPECT_LE(Now() - start, 200);
  EXPECT_TRUE(f.carrier.pending) << "the next check point ends the door";
}

}  // namespace
}  // namespace lintel::testing
