#include "app/clock_steering.h"

#include <gtest/gtest.h>

#include "app/testing/simulated_machine.h"

namespace {

using namespace std::chrono_literals;

// The rate the machine's clock must be set to: its crystal runs driftPpm fast.
double RateFor(double driftPpm) {
  return (1 / (1 + driftPpm * 1e-6) - 1) * 1e6;
}

bool AnySince(const std::vector<SimulatedSlew>& slews, std::chrono::nanoseconds from) {
  for (const SimulatedSlew& slew : slews)
    if (slew.at >= from) return true;
  return false;
}

TEST(ClockSteering, ADriftingClockIsSteppedOnceThenSlewedThenHeldByItsRate) {
  for (double drift : {-200.0, -50.0, 50.0, 200.0}) {
    SCOPED_TRACE(drift);
    SimulatedMachine machine(kServerStart, -3600s, true, drift);
    machine.Run(15min);
    // One step sets the hour; what the drift does after it is slewed away.
    EXPECT_EQ(machine.Writes().size(), 1u);
    EXPECT_FALSE(machine.Slews().empty());
    ASSERT_FALSE(machine.Rates().empty());
    EXPECT_NEAR(machine.RatePpm(), RateFor(drift), 1);
    // Held by its rate: in the last five minutes the clock stays within a millisecond.
    EXPECT_LE(machine.WorstOffsetSince(10min), 1ms);
    EXPECT_FALSE(machine.Notes().empty());
  }
}

TEST(ClockSteering, OnASlowJitteryLinkACorrectedClockFollowsWhatIsLearned) {
  // Over 40 ms of jittered legs the first rates and lines learned are rough, and their errors
  // stay at milliseconds for minutes: the rate set must move on as the learning improves, and
  // the clock stay on the line, not where the first estimates put them. Where the reads fall
  // inside the passes places the server's ticks closely enough for the rate to come within
  // 2 ppm and the clock within a millisecond (a line through the bounds' middles: 2.5 ppm,
  // 1.2 ms).
  for (double drift : {-200.0, -50.0, 50.0, 200.0}) {
    SCOPED_TRACE(drift);
    SimulatedMachine machine(kServerStart, -3600s, true, drift);
    machine.Run(10min, JitteredLegs(20ms, 20ms, 5ms));
    EXPECT_EQ(machine.Writes().size(), 1u);
    ASSERT_FALSE(machine.Rates().empty());
    EXPECT_NEAR(machine.RatePpm(), RateFor(drift), 2);
    EXPECT_LE(machine.WorstOffsetSince(4min), 1ms);
  }
}

TEST(ClockSteering, PassesHeldUpOnOneLegDoNotMisleadTheRate) {
  // One pass in seven waits 300 ms on its way to the server, so the server reads its clock
  // near the pass's end: a pass that long says nothing of where within it the read lay, and
  // taking it for one with legs alike puts the ticks early (7.5 ppm and 6 ms off here).
  Legs legs = JitteredLegs(20ms, 20ms, 5ms);
  for (size_t n = 0; n < legs.size(); n += 7)
    legs[n].up += 300ms;
  for (double drift : {-200.0, 50.0}) {
    SCOPED_TRACE(drift);
    SimulatedMachine machine(kServerStart, -3600s, true, drift);
    machine.Run(10min, legs);
    EXPECT_EQ(machine.Writes().size(), 1u);
    ASSERT_FALSE(machine.Rates().empty());
    EXPECT_NEAR(machine.RatePpm(), RateFor(drift), 3);
    EXPECT_LE(machine.WorstOffsetSince(4min), 2500us);
  }
}

TEST(ClockSteering, AClockNearlyRightIsSlewedNeverStepped) {
  for (microseconds offset : std::vector<microseconds>{100ms, 20ms, -20ms, -127ms}) {
    SCOPED_TRACE(offset.count());
    SimulatedMachine machine(kServerStart, offset);
    machine.Run(5min);
    EXPECT_TRUE(machine.Writes().empty());
    EXPECT_FALSE(machine.Slews().empty());
    EXPECT_LE(abs(machine.MachineOffset()), 1ms);
  }
}

TEST(ClockSteering, AnErrorBeyondTheThresholdIsStepped) {
  // Someone else sets the clock: by more than the threshold it is stepped back, by less it is
  // slewed.
  for (microseconds moved : std::vector<microseconds>{200ms, -200ms, 50ms}) {
    SCOPED_TRACE(moved.count());
    SimulatedMachine machine(kServerStart, 0us, true, 50);
    machine.Run(3min);
    size_t steps = machine.Writes().size();
    machine.MoveMachineClock(moved);
    machine.Run(3min);
    EXPECT_EQ(machine.Writes().size() - steps, abs(moved) > kStepThreshold ? 1u : 0u);
    EXPECT_LE(abs(machine.MachineOffset()), 1ms);
  }
}

TEST(ClockSteering, ARightClockIsNeverTouched) {
  for (const Legs& legs : {kLoopback, JitteredLegs(20ms, 20ms, 5ms)}) {
    SimulatedMachine machine(kServerStart, 0us);
    machine.Run(10min, legs);
    EXPECT_TRUE(machine.Writes().empty());
    EXPECT_TRUE(machine.Slews().empty());
    EXPECT_TRUE(machine.Rates().empty());
  }
}

TEST(ClockSteering, ALaggingOrFrozenServerChangesNothing) {
  struct Case {
    const char* what;
    DateShift dateShift;
    bool frozen;
  };
  const Case kCases[] = {{"late now and then", LateNowAndThen, false},
                         {"late on every pass", LateOnEveryPass, false},
                         {"frozen", {}, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SimulatedMachine machine(kServerStart, 0us, true, 50);
    machine.Run(10min, kLoopback, c.dateShift, c.frozen);
    EXPECT_TRUE(machine.Writes().empty());
    EXPECT_TRUE(machine.Rates().empty());
  }
}

TEST(ClockSteering, ASleepOfAnHourIsNotDrift) {
  SimulatedMachine machine(kServerStart, 0us, true, 50);
  machine.Run(10min);
  ASSERT_FALSE(machine.Rates().empty());
  double learned = machine.RatePpm();
  machine.Sleep(1h);
  machine.Run(10min);
  EXPECT_TRUE(machine.Writes().empty());
  EXPECT_NEAR(machine.RatePpm(), learned, 1);
  EXPECT_LE(machine.WorstOffsetSince(machine.Elapsed() - 9min), 1ms);
}

TEST(ClockSteering, AnotherProgramsRateIsLeftAlone) {
  SimulatedMachine machine(kServerStart, 0us, true, 50);
  machine.Run(5min);
  ASSERT_FALSE(machine.Rates().empty());
  size_t ours = machine.Rates().size();
  machine.SetRateElsewhere(12.5);
  machine.Run(10min);
  EXPECT_EQ(machine.Rates().size(), ours);
  EXPECT_EQ(machine.RatePpm(), 12.5);
  // Steps keep the clock within the bounds, as before there was a rate to set.
  EXPECT_FALSE(machine.Writes().empty());
  EXPECT_LE(machine.WorstOffsetSince(machine.Elapsed() - 5min), 2ms);
}

TEST(ClockSteering, APlatformThatIgnoresTheRateFallsBackToSteps) {
  SimulatedMachine machine(kServerStart, -50ms, true, 50);
  machine.IgnoreRate();
  machine.Run(10min);
  EXPECT_FALSE(machine.Slews().empty());
  EXPECT_FALSE(AnySince(machine.Slews(), 1min));
  EXPECT_FALSE(machine.Writes().empty());
  EXPECT_LE(machine.WorstOffsetSince(2min), 2ms);
}

// Stamped on a monotonic clock that the corrections move, each slew hides itself: the clock
// is slewed on and on. The raw clock the loop stamps its passes on shows them.
TEST(ClockSteering, PassesStampedOnTheSlewedClockHideTheCorrections) {
  SimulatedMachine raw(kServerStart, 0us, true, 200), slewed(kServerStart, 0us, true, 200);
  slewed.StampOnSlewedClock();
  raw.Run(10min);
  slewed.Run(10min);
  EXPECT_LE(raw.WorstOffsetSince(5min), 1ms);
  EXPECT_GT(slewed.WorstOffsetSince(5min), 10ms);
}

}  // namespace
