#include "app/clock_write_rule.h"

#include <gtest/gtest.h>

#include "app/source_date.h"
#include "app/testing/simulated_machine.h"

namespace {

using namespace std::chrono_literals;

// Wide-area links: each way's delay and jitter.
// Links without jitter still vary by a little from pass to pass.
const Legs k20ms = JitteredLegs(20ms, 20ms, 100us);
const Legs k20msJittered = JitteredLegs(20ms, 20ms, 5ms);
const Legs k30ms10ms = JitteredLegs(30ms, 10ms, 100us);
const Legs k300ms = JitteredLegs(300ms, 300ms, 3ms);

TEST(ClockWriteRule, AFreshServerGetsOneWriteAtTheMiddleThenNoneForMinutes) {
  struct Case {
    const char* link;
    const Legs& legs;
    microseconds offset;
  };
  const Case kCases[] = {
      {"loopback, an hour behind", kLoopback, -3600s},
      {"loopback, an hour ahead", kLoopback, 3600s},
      {"loopback, 370 ms behind", kLoopback, -370ms},
      {"20/20 ms, a day behind", k20ms, -86400s},
      {"30/10 ms, an hour behind", k30ms10ms, -3600s},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.link);
    SimulatedMachine loop(kServerStart, c.offset);
    loop.Run(5min, c.legs);
    ASSERT_EQ(loop.Writes().size(), 1u);
    // Where the passes before it put the server's clock, whatever the link.
    EXPECT_LE(abs(loop.Writes()[0].error - loop.Writes()[0].limitError), 1ms);
  }
  // On loopback, that is the server's clock.
  SimulatedMachine loopback(kServerStart, -3600s);
  loopback.Run(1min, kLoopback);
  EXPECT_LE(abs(loopback.MachineOffset()), 1ms);
}

TEST(ClockWriteRule, ARightClockIsNeverWritten) {
  for (const Legs* legs : {&kLoopback, &k20msJittered, &k300ms}) {
    SimulatedMachine loop(kServerStart, 0us);
    loop.Run(5min, *legs);
    EXPECT_TRUE(loop.Writes().empty());
  }
}

TEST(ClockWriteRule, AClockFarAheadOfAFreshServerIsSteppedBackOnce) {
  for (microseconds offset : std::vector<microseconds>{300ms, 900ms, 129ms}) {
    SCOPED_TRACE(offset.count());
    SimulatedMachine loop(kServerStart, offset);
    loop.Run(60s, kLoopback);
    ASSERT_EQ(loop.Writes().size(), 1u);
    EXPECT_LE(abs(loop.MachineOffset()), 1ms);
  }
}

TEST(ClockWriteRule, DatesServedLateNeverStepARightClock) {
  struct Case {
    const char* what;
    DateShift dateShift;
  };
  const Case kCases[] = {
      {"every third pass late by up to 1.4 s", LateNowAndThen},
      {"every pass late by up to 1.4 s", LateOnEveryPass},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (microseconds offset : std::vector<microseconds>{0us, 300ms, 1300ms}) {
      SCOPED_TRACE(offset.count());
      SimulatedMachine right(kServerStart, offset);
      right.Run(5min, kLoopback, c.dateShift);
      EXPECT_TRUE(right.Writes().empty());
    }
  }
}

TEST(ClockWriteRule, AgainstDatesServedLateAClockFarOffIsWrittenOnce) {
  for (DateShift dateShift : {DateShift(LateNowAndThen), DateShift(LateOnEveryPass)}) {
    for (microseconds offset : std::vector<microseconds>{-3600s, 3600s}) {
      SCOPED_TRACE(offset.count());
      SimulatedMachine loop(kServerStart, offset);
      loop.Run(5min, kLoopback, dateShift);
      ASSERT_GE(loop.Writes().size(), 1u);
      // One write moves the hour; any after it only come closer, forward.
      EXPECT_LT(abs(loop.Writes()[0].error), 1400ms);
      for (std::size_t i = 1; i < loop.Writes().size(); ++i) {
        EXPECT_LT(loop.Writes()[i].clockError, 0us);
        EXPECT_GT(loop.Writes()[i].error, loop.Writes()[i].clockError);
      }
      EXPECT_LE(loop.MachineOffset(), 1ms);
      EXPECT_GE(loop.MachineOffset(), -1400ms);
    }
  }
}

TEST(ClockWriteRule, ADateThatNeverMovesGetsNothingWritten) {
  for (microseconds offset : std::vector<microseconds>{-3600s, 0us, 3600s}) {
    SCOPED_TRACE(offset.count());
    // A machine that refuses every write, so that a rule that trusted the date would ask
    // again and again.
    SimulatedMachine loop(kServerStart, offset, false);
    loop.Run(5min, kLoopback, {}, true);
    EXPECT_TRUE(loop.Writes().empty());
  }
}

TEST(ClockWriteRule, TwoBackendsApartInTurnAreNotFollowedBackAndForth) {
  // Every other pass is answered by a backend whose clock is 0.3 s ahead.
  auto backends = [](int n) { return n % 2 ? microseconds(300ms) : microseconds{}; };
  for (microseconds offset : std::vector<microseconds>{-3600s, 0us, 150ms, 300ms}) {
    SCOPED_TRACE(offset.count());
    SimulatedMachine loop(kServerStart, offset);
    loop.Run(5min, kLoopback, backends);

    // Steps forward toward the backend ahead as its passes fall better, never one back.
    EXPECT_LE(loop.Writes().size(), 5u);
    for (const SimulatedWrite& write : loop.Writes())
      EXPECT_GT(write.error, write.clockError);
    EXPECT_LE(loop.MachineOffset(), 301ms);
    EXPECT_GE(loop.MachineOffset(), offset > 0us ? offset : 250ms);
  }
}

TEST(ClockWriteRule, SlowAndJitteryLinksGetWritesWithinTheLimit) {
  struct Case {
    const char* link;
    const Legs& legs;
  };
  const Case kCases[] = {{"300/300 ms", k300ms}, {"20/20 ms +- 5 ms", k20msJittered}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.link);
    // A machine that refuses every write: the rule writes again once a second, each time
    // from the passes it has then.
    SimulatedMachine loop(kServerStart, -3600s, false);
    loop.Run(2min, c.legs);
    ASSERT_GE(loop.Writes().size(), 20u);
    for (const SimulatedWrite& write : loop.Writes())
      EXPECT_LE(abs(write.error - write.limitError), 2ms);
  }
}

TEST(ClockWriteRule, ADateGoingBackOrBeforeTheSourceDateIsNotWritten) {
  // One pass in a thousand is answered by a server an hour behind.
  auto back = [](int n) { return n % 1000 == 999 ? microseconds(-3600s) : microseconds{}; };
  SimulatedMachine loop(kServerStart, 0us);
  loop.Run(2min, kLoopback, back);
  EXPECT_TRUE(loop.Writes().empty());

  // A server before the source date, and one that reaches it: nothing before it is written.
  SimulatedMachine before(Instant(kSourceDate) - 1h, -3600s);
  before.Run(1min, kLoopback);
  EXPECT_TRUE(before.Writes().empty());
}

}  // namespace
