#include "app/clock_write_rule.h"

#include <gtest/gtest.h>

#include "app/source_date.h"
#include "app/testing/scripted_server.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

constexpr microseconds kLongestSpan = 2 * 4100us;  // two passes: the send of one, then the next

TEST(ClockWriteRule, AClockOffIsWrittenOnTheFirstTickAndLandsWithinItsSpan) {
  for (microseconds offset : Durations{-3600s, -370ms, -20ms, 3600s, 1500ms}) {
    SCOPED_TRACE(testing::Message() << "clock off by " << offset.count() << " us");
    ScriptedLoop loop(kServerStart, offset);
    loop.Run(60s, kRoundTrips);
    ASSERT_EQ(loop.Writes().size(), 1u);
    const ScriptedWrite& write = loop.Writes()[0];
    EXPECT_EQ(write.second, 1951367401);  // the first second the passes saw begin
    EXPECT_LE(write.error, 0us);
    EXPECT_GE(write.error, -kLongestSpan);
  }
}

TEST(ClockWriteRule, AClockInsideTheWindowIsLeftForAMinuteOfPasses) {
  // Ahead by less than a second: a date served late would look the same.
  for (microseconds offset : Durations{0us, -3ms, 5ms, 300ms, 900ms}) {
    SCOPED_TRACE(testing::Message() << "clock off by " << offset.count() << " us");
    ScriptedLoop loop(kServerStart, offset);
    loop.Run(60s, kRoundTrips);
    EXPECT_GT(loop.Passes(), 10000);
    EXPECT_TRUE(loop.Writes().empty());
  }
}

TEST(ClockWriteRule, ARightClockStaysAgainstADateServedLate) {
  struct Case {
    const char* what;
    std::function<microseconds(int)> dateShift;
  };
  const Case kCases[] = {
      {"up to 0.3 s late on every third pass", LateNowAndThen},
      {"runs of passes 0.25 s late", LateInRuns},
      // A date text refreshed once a second, 0.27 s after the server's clock ticks.
      {"0.27 s late on every pass", [](int) { return -270ms; }},
      {"late by up to a second on every pass, varying",
       [](int n) { return -microseconds(n * 7919 % 1000000); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScriptedLoop loop(kServerStart, 0us);
    loop.Run(60s, kRoundTrips, c.dateShift);
    EXPECT_TRUE(loop.Writes().empty());
  }
}

TEST(ClockWriteRule, AgainstDatesServedLateWritesLandOnFreshTicks) {
  for (auto dateShift : {LateNowAndThen, LateInRuns}) {
    // A machine that refuses every write: the rule asks again on each tick it can trust.
    ScriptedLoop loop(kServerStart, -3600s, false);
    loop.Run(60s, kRoundTrips, dateShift);
    EXPECT_GE(loop.Writes().size(), 50u);
    for (const ScriptedWrite& write : loop.Writes()) {
      EXPECT_LE(write.error, 0us);
      EXPECT_GE(write.error, -kLongestSpan - 4100us) << write.second;  // and one pass
    }
  }
}

TEST(ClockWriteRule, WritesWaitForATickAsTightAsTheRecentOnes) {
  // Every 37th pass takes 40 ms, nearly half the time, so many ticks span it. A machine that
  // refuses every write: the rule asks again on each tick it can trust, and once it knows
  // tight ticks, each write lands within the tightest span (3 ms) and the margin.
  Durations roundTrips(37, 1500us);
  roundTrips[20] = 40ms;
  ScriptedLoop loop(kServerStart, -3600s, false);
  loop.Run(60s, roundTrips);
  EXPECT_GE(loop.Writes().size(), 25u);
  for (const ScriptedWrite& write : loop.Writes()) {
    if (write.at - MonotonicTime(1h) >= 5s) {
      EXPECT_GE(write.error, -3000us - kServerTimeMargin) << write.second;
    }
  }
}

TEST(ClockWriteRule, TwoBackendsApartInTurnAreNotFollowedBackAndForth) {
  // Backend B's clock is 0.3 s ahead of A's; passes alternate between them. The ticks seen
  // are B's (A still names the old second when B has moved on), so the clock follows B, and
  // each write moves it the same way, at most once a minute.
  auto inTurn = [](int n) { return n % 2 ? 300ms : 0ms; };
  for (microseconds offset : Durations{-3600s, 0us, 300ms}) {
    SCOPED_TRACE(testing::Message() << "clock off from A by " << offset.count() << " us");
    ScriptedLoop loop(kServerStart, offset);
    loop.Run(180s, kRoundTrips, inTurn);
    if (offset == 300ms) {
      EXPECT_TRUE(loop.Writes().empty());
    }
    microseconds clock = offset;
    std::optional<MonotonicTime> last;
    for (const ScriptedWrite& write : loop.Writes()) {
      EXPECT_GT(write.error, clock);
      EXPECT_TRUE(!last || write.at - *last >= 60s);
      clock = write.error;
      last = write.at;
    }
    EXPECT_LE(loop.MachineOffset(), 300ms);
    EXPECT_GE(loop.MachineOffset(), 300ms - kLongestSpan);
  }
}

TEST(ClockWriteRule, PassesOfASecondAndAHalfKeepTheFarOffRule) {
  // Off by more than a second plus the round trip (2.5 s) on some pass: written as soon as
  // the search for a tick has given up, two seconds on.
  struct Case {
    microseconds offset;
    bool written;
  };
  const Case kCases[] = {
      {-3600s, true}, {-5s, true}, {-2s, false}, {500ms, false}, {3s, true}, {3600s, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "clock off by " << c.offset.count() << " us");
    ScriptedLoop loop(kServerStart, c.offset);
    loop.Run(60s, {1500ms});
    ASSERT_EQ(!loop.Writes().empty(), c.written);
    if (!c.written) continue;
    EXPECT_EQ(loop.Writes()[0].at, MonotonicTime(1h) + 3 * 1500ms);  // the third pass
    // Lands up to a second and the round trip late, as one date allows.
    EXPECT_LE(loop.Writes()[0].error, 0us);
    EXPECT_GE(loop.Writes()[0].error, -2500ms);
  }
}

TEST(ClockWriteRule, APassWhoseDateGoesBackWritesNothing) {
  // A machine that refuses every write, so that the rule would write on every pass it can.
  // Pass 40 is answered by a backend five seconds behind.
  auto staleOnce = [](int n) { return n == 40 ? -5s : 0s; };
  for (microseconds roundTrip : Durations{1500ms, 300ms}) {
    SCOPED_TRACE(roundTrip.count());
    ScriptedLoop loop(kServerStart, -3600s, false);
    loop.Run(roundTrip * 80, {roundTrip}, staleOnce);
    ASSERT_FALSE(loop.Writes().empty());
    for (const ScriptedWrite& write : loop.Writes())
      EXPECT_NE(write.at, MonotonicTime(1h) + 41 * roundTrip);
  }
  // A right clock is left alone throughout.
  ScriptedLoop loop(kServerStart, 0us);
  loop.Run(60s, kRoundTrips, [](int n) { return n % 1000 == 999 ? -5s : 0s; });
  EXPECT_TRUE(loop.Writes().empty());
}

TEST(ClockWriteRule, NoDateBeforeTheSourceDateIsWritten) {
  for (microseconds roundTrip : Durations{2ms, 1500ms}) {
    SCOPED_TRACE(roundTrip.count());
    // A server set to 1970, and one whose clock reaches the source date half a minute on.
    ScriptedLoop old(UtcTime(0s), 3600s, false);
    old.Run(60s, {roundTrip});
    EXPECT_TRUE(old.Writes().empty());
    ScriptedLoop reaching(UtcTime(std::chrono::seconds(kSourceDate)) - 30s, -3600s, false);
    reaching.Run(60s, {roundTrip});
    ASSERT_FALSE(reaching.Writes().empty());
    for (const ScriptedWrite& write : reaching.Writes())
      EXPECT_GE(write.second, kSourceDate);
  }
}

TEST(ClockWriteRule, AClockWrittenOnATickIsLeftForAMinuteUnlessFarOff) {
  // Slow passes first: the tick spans 80 ms and the write lands up to that late. Then quick
  // passes show the clock behind; it is written again only once the minute is over.
  ScriptedLoop loop(kServerStart, -3600s);
  loop.Run(2s, {40ms});
  ASSERT_EQ(loop.Writes().size(), 1u);
  ASSERT_LT(loop.Writes()[0].error, -20ms);
  loop.Run(70s, kRoundTrips);
  ASSERT_EQ(loop.Writes().size(), 2u);
  EXPECT_GE(loop.Writes()[1].at - loop.Writes()[0].at, 60s);
  EXPECT_LT(loop.Writes()[1].at - loop.Writes()[0].at, 62s);
  EXPECT_GE(loop.Writes()[1].error, -kLongestSpan);

  // Set an hour wrong by someone else, it is written on the next tick.
  loop.MoveMachineClock(-3600s);
  MonotonicTime moved = loop.Server().Now();
  loop.Run(10s, kRoundTrips);
  ASSERT_EQ(loop.Writes().size(), 3u);
  EXPECT_LT(loop.Writes()[2].at - moved, 1s);
  EXPECT_GE(loop.Writes()[2].error, -kLongestSpan);
}

}  // namespace
