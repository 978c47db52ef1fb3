#include "app/calibration.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/testing/calibration_fake.h"

namespace {

using namespace std::chrono_literals;

// 2031-01-15 12:00:00 UTC.
constexpr int64_t kWinterNoonUtc = 1926244800;

TEST(CalibrateOnce, AQueryWithoutResponseNeverReachesTheClockAndPausesASecond) {
  FakeMachine machine;
  machine.Answer(kWinterNoonUtc, 3600s);
  machine.outcome.statusCode = 0;
  machine.outcome.serverSecond.reset();
  machine.Run(5s);
  EXPECT_TRUE(machine.writes.empty());
  ASSERT_FALSE(machine.waits.empty());
  EXPECT_EQ(machine.waits, std::vector<std::chrono::milliseconds>(machine.waits.size(), 1000ms));
}

TEST(CalibrateOnce, AResponseWithoutAUsableDateLeavesTheClockAndGoesOnAtOnce) {
  FakeMachine machine;
  machine.Answer(kWinterNoonUtc, 3600s);
  machine.outcome.serverSecond.reset();
  machine.Run(5s);
  EXPECT_TRUE(machine.writes.empty());
  EXPECT_TRUE(machine.waits.empty());
}

// A right clock, read while the thread is preempted between it and the monotonic clock on
// every pass's first try, must still be seen as right: a 50 ms pause makes it look 25 ms
// behind, far outside what 7 ms round trips to a fresh server allow.
TEST(CalibrateOnce, APreemptedReadingOfARightClockWritesNothing) {
  const auto serverAhead = std::chrono::seconds(kWinterNoonUtc) + 370ms;  // server - monotonic
  std::chrono::steady_clock::time_point monotonic;
  bool stallAfterClock = false, clockJustRead = false;
  std::vector<ClockInstant> writes;
  CalibrationServices services{
      [&] {
        TimeQueryOutcome outcome{200, std::nullopt, monotonic, {}};
        auto served = (monotonic + 3ms).time_since_epoch() + serverAhead;
        outcome.serverSecond = std::chrono::floor<std::chrono::seconds>(served).count();
        monotonic += 7ms;
        outcome.answered = monotonic;
        stallAfterClock = true;
        return outcome;
      },
      [&](ClockInstant instant) {
        writes.push_back(instant);
        return true;
      },
      [&] {
        clockJustRead = true;
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                monotonic.time_since_epoch() + serverAhead));
      },
      [&] {
        if (clockJustRead && stallAfterClock) {
          monotonic += 50ms;
          stallAfterClock = false;
        }
        clockJustRead = false;
        return monotonic;
      },
      [&](std::chrono::milliseconds pause) { monotonic += pause; }};
  ClockWriteRule rule;
  for (auto end = monotonic + 60s; monotonic < end;)
    CalibrateOnce(services, rule);
  EXPECT_TRUE(writes.empty()) << writes.size() << " writes";
}

}  // namespace
