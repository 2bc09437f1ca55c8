// The door's view of time: the wall clock for seconds of day and the clock
// and date texts, a monotonic clock for pauses, and the one blocking wait of
// the program (until a descriptor is readable, a hang-up signal arrives, or
// the timeout passes), and UTC seconds for absolute times. Fakes replace it
// in tests.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>

namespace lintel::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, 0 to 86399.
  virtual int32_t SecondsOfDay() = 0;
  // Local time of day as "hh:mm:ss".
  virtual std::string TimeText() = 0;
  // Local date as "mm-dd-yyyy".
  virtual std::string DateText() = 0;
  // Milliseconds since local midnight, so waits can end at a second's start.
  virtual int32_t MillisOfDay() { return SecondsOfDay() * 1000; }
  // Milliseconds on a clock that never jumps.
  virtual int64_t MonotonicMs() = 0;
  // Seconds since 1970-01-01 00:00:00 UTC, for absolute times a drop file gives.
  virtual int64_t UnixSeconds() = 0;
  // Blocks until one of fds (negative entries ignored) is readable, a
  // hang-up signal arrives, or timeoutMs passes (negative: no timeout).
  // Returns which of the first 32 fds were found readable or hung up (bit i
  // for fds[i]); 0 when the wait ended otherwise.
  virtual uint32_t Wait(std::span<const int> fds, int timeoutMs) = 0;
};

// Milliseconds on the machine's monotonic clock, for the platform's own
// deadlines (a lock wait, a stalled send, a stalled terminal).
int64_t MonotonicNowMs();

// The machine's clock, waiting with poll(2).
class SystemClock final : public Clock {
 public:
  int32_t SecondsOfDay() override;
  std::string TimeText() override;
  std::string DateText() override;
  int32_t MillisOfDay() override;
  int64_t MonotonicMs() override;
  int64_t UnixSeconds() override;
  uint32_t Wait(std::span<const int> fds, int timeoutMs) override;

 private:
  std::tm LocalNow();
  std::tm LocalAt(std::time_t second);
  std::time_t cachedSecond_ = -1;
  std::tm cached_{};
  std::string cachedText_;
};

}  // namespace lintel::platform
