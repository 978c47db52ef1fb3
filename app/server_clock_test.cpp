#include "app/server_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const MonotonicTime kStart{1h};
// 2031-11-02 06:30:00 UTC.
constexpr int64_t kSecond = 1951367400;
// The server's true offset from the monotonic clock: its clock reads kSecond + 0.37 s at
// kStart.
const ClockOffset kTrue = std::chrono::seconds(kSecond) + 370ms - kStart.time_since_epoch();

// The most both ends together widen over the passes' 16 s for the drift.
const ClockOffset kMostDrift =
    std::chrono::duration_cast<ClockOffset>(16s * 2 * OffsetRate{}.allowancePpm / 1e6);

// A pass sent at sent, read by the server up later and answered down after that.
ServerPass PassAt(MonotonicTime sent, std::chrono::microseconds up, std::chrono::microseconds down,
                  std::chrono::microseconds late = {}) {
  auto reading = sent.time_since_epoch() + up + kTrue - late;
  return {sent, sent + up + down, ServerSecond(std::chrono::floor<std::chrono::seconds>(reading))};
}

TEST(ServerClock, TheBoundsOfFreshPassesHoldTheServersClockAndNarrowToTheRoundTrip) {
  ServerClock server;
  MonotonicTime now = kStart;
  for (int n = 0; n < 10000; ++n) {
    // 1.3 ms round trips, their phase against the server's second varying.
    ServerPass pass = PassAt(now, 650us, 650us);
    server.Take(pass);
    now = pass.answered + std::chrono::microseconds(n % 7 * 100);
    std::optional<ServerClockBounds> bounds = server.BoundsAt(now);
    ASSERT_TRUE(bounds);
    EXPECT_LE(bounds->low, kTrue);
    EXPECT_GE(bounds->high, kTrue);
  }
  std::optional<ServerClockBounds> bounds = server.BoundsAt(now);
  EXPECT_LE(bounds->high - bounds->low, 1300us + kMostDrift);
  EXPECT_TRUE(bounds->advanced);
  EXPECT_FALSE(bounds->lastDisagreement);
  EXPECT_EQ(bounds->since, kStart);
}

TEST(ServerClock, ALateDateDisagreesAndItsUpperEndIsPassedOver) {
  ServerClock server;
  MonotonicTime now = kStart;
  for (int n = 0; n < 10000; ++n) {
    ServerPass pass = PassAt(now, 650us, 650us, n == 9000 ? 900ms : 0ms);
    server.Take(pass);
    now = pass.answered + std::chrono::microseconds(n % 7 * 100);
  }
  std::optional<ServerClockBounds> bounds = server.BoundsAt(now);
  ASSERT_TRUE(bounds->lastDisagreement);
  EXPECT_LE(bounds->low, kTrue);
  EXPECT_GE(bounds->high, kTrue);
  EXPECT_LE(bounds->high - bounds->low, 1300us + kMostDrift);
}

TEST(ServerClock, ADateThatStandsStillRestartsTheBounds) {
  ServerClock server;
  MonotonicTime now = kStart;
  ServerSecond frozen = PassAt(now, 1ms, 1ms).serverSecond;
  MonotonicTime lastRestart = kStart;
  for (int n = 0; n < 10000; ++n) {
    ServerPass pass{now, now + 2ms, frozen};
    server.Take(pass);
    now = pass.answered;
    std::optional<ServerClockBounds> bounds = server.BoundsAt(now);
    EXPECT_FALSE(bounds->advanced);
    if (bounds->since != lastRestart) {
      EXPECT_TRUE(bounds->lastDisagreement);
      lastRestart = bounds->since;
    }
    // Never more than a date's second and its lateness kept from a date that stands still.
    EXPECT_LE(now - bounds->since, 1s + kLateDate + 4ms);
  }
  EXPECT_GT(lastRestart, kStart);
}

TEST(ServerClock, BoundsWidenWithTheirAgeForTheDriftAndExpire) {
  ServerClock server;
  ServerPass pass = PassAt(kStart, 1ms, 1ms);
  server.Take(pass);
  std::optional<ServerClockBounds> fresh = server.BoundsAt(pass.answered);
  std::optional<ServerClockBounds> later = server.BoundsAt(pass.answered + 10s);
  EXPECT_NEAR((fresh->low - later->low).count(), 10 * OffsetRate{}.allowancePpm * 1000, 1000);
  EXPECT_NEAR((later->high - fresh->high).count(), 10 * OffsetRate{}.allowancePpm * 1000, 1000);
  // A pass after the span finds nothing kept: the bounds are its own.
  ServerPass next = PassAt(pass.answered + kBoundsSpan + 1s, 1ms, 1ms);
  server.Take(next);
  EXPECT_EQ(server.BoundsAt(next.answered)->since, next.sent);
  EXPECT_FALSE(server.BoundsAt(next.answered)->lastDisagreement);
}

}  // namespace
