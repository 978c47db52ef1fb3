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

}  // namespace
