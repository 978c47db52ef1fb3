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

TEST(CalibrateOnce, WithoutTicksWritesOnlyAClockFurtherOffThanASecondPlusTheRoundTrip) {
  // The server's date never ticks, so once the search for a tick has given up each pass
  // judges the clock by its one date.
  struct Case {
    std::chrono::milliseconds roundTrip, offset;
    bool written;
  };
  const Case kCases[] = {
      {100ms, 0ms, false},     {100ms, 999ms, false},  {100ms, 1100ms, false},
      {100ms, 1101ms, true},   {100ms, -1101ms, true}, {100ms, -900ms, false},
      {2500ms, 3400ms, false}, {2500ms, 3600ms, true}, {100ms, 86400s, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "round trip " << c.roundTrip.count() << " ms, off by "
                                    << c.offset.count() << " ms");
    FakeMachine machine;
    machine.roundTrip = c.roundTrip;
    machine.Answer(kWinterNoonUtc, c.offset);
    machine.Run(6s);
    EXPECT_EQ(!machine.writes.empty(), c.written);
    // The server's second itself, as an instant.
    EXPECT_EQ(machine.writes,
              std::vector<ClockInstant>(machine.writes.size(),
                                        ClockInstant(std::chrono::seconds(kWinterNoonUtc))));
    EXPECT_TRUE(machine.waits.empty());
  }
}

}  // namespace
