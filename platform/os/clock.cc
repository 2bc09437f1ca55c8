// The machine's clock: local time for the clock and date texts, the
// monotonic clock for pauses, and the one blocking wait, which poll(2)s the
// given descriptors together with the hang-up wake pipe.
#include "platform/os/clock.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/os/signals.h"

namespace lintel::platform {

// The broken-down time and its text are worked out once per second, for
// the clock text and the milliseconds of day alike (time() and
// clock_gettime() themselves cost no system call).
std::tm SystemClock::LocalNow() { return LocalAt(std::time(nullptr)); }

std::tm SystemClock::LocalAt(std::time_t now) {
  if (now != cachedSecond_) {
    localtime_r(&now, &cached_);
    cachedSecond_ = now;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", cached_.tm_hour, cached_.tm_min,
                  cached_.tm_sec > 59 ? 59 : cached_.tm_sec);
    cachedText_ = buf;
  }
  return cached_;
}

int32_t SystemClock::SecondsOfDay() {
  std::tm t = LocalNow();
  // A leap second shows as 60; the door's day ends at 86399.
  int32_t s = t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
  return s > 86399 ? 86399 : s;
}

std::string SystemClock::TimeText() {
  LocalNow();
  return cachedText_;
}

std::string SystemClock::DateText() {
  std::tm t = LocalNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return buf;
}

int32_t SystemClock::MillisOfDay() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm t = LocalAt(ts.tv_sec);
  int32_t s = t.tm_hour * 3600 + t.tm_min * 60 + (t.tm_sec > 59 ? 59 : t.tm_sec);
  return s * 1000 + static_cast<int32_t>(ts.tv_nsec / 1'000'000);
}

int64_t MonotonicNowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1'000'000;
}

int64_t SystemClock::MonotonicMs() { return MonotonicNowMs(); }

int64_t SystemClock::UnixSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

uint32_t SystemClock::Wait(std::span<const int> fds, int timeoutMs) {
  // The door waits on two or three descriptors; no allocation for them.
  constexpr size_t kMost = 32;
  std::array<pollfd, kMost + 1> polled;
  std::array<size_t, kMost> from;  // polled[i] watches fds[from[i]]
  size_t count = 0;
  for (size_t i = 0; i < fds.size() && i < kMost; ++i) {
    if (fds[i] < 0) continue;
    polled[count] = {fds[i], POLLIN, 0};
    from[count++] = i;
  }
  polled[count] = {HangupWakeFd(), POLLIN, 0};
  const int64_t deadline = timeoutMs < 0 ? -1 : MonotonicMs() + timeoutMs;
  int remaining = timeoutMs;
  for (;;) {
    int rc = poll(polled.data(), count + 1, remaining);
    if (rc > 0) {
      uint32_t ready = 0;
      for (size_t i = 0; i < count; ++i) {
        if (polled[i].revents != 0) ready |= uint32_t{1} << from[i];
      }
      return ready;
    }
    if (rc == 0 || errno != EINTR) return 0;
    if (deadline >= 0) {
      int64_t left = deadline - MonotonicMs();
      if (left <= 0) return 0;
      remaining = static_cast<int>(left);
    }
  }
}

}  // namespace lintel::platform
