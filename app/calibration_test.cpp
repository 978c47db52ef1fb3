#include "app/calibration.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/testing/simulated_machine.h"

namespace {

using namespace std::chrono_literals;

TEST(CalibrateOnce, AQueryWithoutResponseNeverReachesTheClockAndPausesASecond) {
  SimulatedMachine machine(kServerStart, 3600s);
  machine.AnswerWithoutDate(0);
  machine.Run(5s);
  EXPECT_TRUE(machine.Writes().empty());
  ASSERT_FALSE(machine.Waits().empty());
  EXPECT_EQ(machine.Waits(), std::vector<std::chrono::milliseconds>(machine.Waits().size(), 1s));
}

TEST(CalibrateOnce, AResponseWithoutAUsableDateLeavesTheClockAndGoesOnAtOnce) {
  SimulatedMachine machine(kServerStart, 3600s);
  machine.AnswerWithoutDate(200);
  machine.Run(5s);
  EXPECT_TRUE(machine.Writes().empty());
  EXPECT_TRUE(machine.Waits().empty());
}

// A right clock, read while the thread is preempted between it and the monotonic clock on
// every pass's first try, must still be seen as right: a 50 ms pause makes it look 25 ms
// behind, far outside what 7 ms round trips to a fresh server allow.
TEST(CalibrateOnce, APreemptedReadingOfARightClockWritesNothing) {
  SimulatedMachine machine(kServerStart, 0us);
  machine.PreemptClockReadings(50ms);
  machine.Run(60s, {{3ms, 4ms}});
  EXPECT_TRUE(machine.Writes().empty()) << machine.Writes().size() << " writes";
}

}  // namespace
