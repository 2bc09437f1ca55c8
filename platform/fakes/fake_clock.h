// A clock that stands still until a test or a wait moves it.
#pragma once

#include <cstdio>
#include <string>

#include "platform/os/clock.h"

namespace lintel::platform {

class FakeClock final : public Clock {
 public:
  // Time of day in milliseconds since midnight; the date is fixed.
  explicit FakeClock(int64_t msOfDay = 10 * 3600 * 1000) : ms_(msOfDay) {}
  void SetTime(int h, int m, int s) { ms_ = ((h * 60 + m) * 60 + s) * 1000LL; }
  void Advance(int64_t ms) {
    ms_ += ms;
    mono_ += ms;
  }
  std::string date = "12-20-1992";
  // UTC seconds at the fake's midnight (1992-12-20T00:00:00Z): the fake's
  // local time is UTC.
  int64_t unixMidnight = 724'809'600;
  int waits = 0;

  int32_t SecondsOfDay() override { return static_cast<int32_t>((ms_ / 1000) % 86400); }
  std::string TimeText() override {
    int32_t s = SecondsOfDay();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return buf;
  }
  std::string DateText() override { return date; }
  int32_t MillisOfDay() override { return static_cast<int32_t>(ms_ % 86'400'000); }
  int64_t MonotonicMs() override { return mono_; }
  int64_t UnixSeconds() override { return unixMidnight + ms_ / 1000; }
  // A wait passes its whole timeout (or 100 ms when it has none); no
  // descriptor is ever found readable.
  uint32_t Wait(std::span<const int>, int timeoutMs) override {
    ++waits;
    Advance(timeoutMs < 0 ? 100 : (timeoutMs == 0 ? 1 : timeoutMs));
    return 0;
  }

 private:
  int64_t ms_;
  int64_t mono_ = 1'000'000;
};

}  // namespace lintel::platform
