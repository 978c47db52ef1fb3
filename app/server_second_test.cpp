#include "app/server_second.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/testing/scripted_server.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

microseconds IntoItsSecond(UtcTime time) {
  return time - std::chrono::floor<std::chrono::seconds>(time);
}

TEST(ServerSecond, ATickIsADateOneSecondAfterTheLastAndPlacesTheServersTime) {
  struct Case {
    const char* what;
    std::function<microseconds(int)> dateShift;
    int ticks;
  };
  const Case kCases[] = {
      {"fresh dates", [](int) { return 0us; }, 29},
      {"dates up to 0.3 s late now and then", LateNowAndThen, 20},
      {"runs of dates 0.25 s late", LateInRuns, 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(kServerStart);
    ServerSecond estimate;
    std::optional<int64_t> lastDate;
    int ticks = 0;
    for (int n = 0; server.Now() - MonotonicTime(1h) < 30s; ++n) {
      ServerPass pass = server.Pass(kRoundTrips[n % kRoundTrips.size()], c.dateShift(n));
      PassKind kind = estimate.Take(pass);
      bool oneOn = lastDate && pass.serverSecond == *lastDate + 1;
      if (c.ticks == 29) {
        EXPECT_EQ(kind == PassKind::kTick, oneOn) << "pass " << n;
      }
      if (kind == PassKind::kTick) {
        EXPECT_TRUE(oneOn) << "pass " << n;
        ++ticks;
      }
      lastDate = kind == PassKind::kBack ? std::nullopt : std::optional(pass.serverSecond);
      std::optional<ServerTimeWindow> window = estimate.WindowAt(pass.arrived);
      if (!window) continue;
      UtcTime truth = server.TimeAt(pass.arrived);
      // A date is never early, so the earliest time always holds; a late one can only pull
      // the latest down, and the fresh ticks beside it hold it up.
      EXPECT_LE(window->earliest, truth) << "pass " << n;
      EXPECT_GE(window->latest + kServerTimeMargin, truth) << "pass " << n;
      EXPECT_LE(window->latest - window->earliest, 2 * 4100us) << "pass " << n;
    }
    EXPECT_GE(ticks, c.ticks);
  }
}

TEST(ServerSecond, PassesOfASecondOrMoreShowNoTick) {
  for (microseconds roundTrip : Durations{1500ms, 1000ms, 600ms}) {
    SCOPED_TRACE(roundTrip.count());
    ScriptedServer server(kServerStart);
    ServerSecond estimate;
    const MonotonicTime first = server.Now() + roundTrip;
    for (int n = 0; n < 40; ++n) {
      ServerPass pass = server.Pass(roundTrip);
      EXPECT_EQ(estimate.Take(pass), PassKind::kOrdinary);
      EXPECT_FALSE(estimate.WindowAt(pass.arrived));
      // The search gives up two seconds after the first answer.
      EXPECT_EQ(estimate.Searching(pass.arrived), pass.arrived - first < 2s);
    }
  }
}

TEST(ServerSecond, ADateThatGoesBackRestartsTheSearch) {
  ScriptedServer server(kServerStart);
  ServerSecond estimate;
  for (int n = 0; n < 1000; ++n)
    estimate.Take(server.Pass(1ms));
  ASSERT_TRUE(estimate.WindowAt(server.Now()));

  // A stale backend answers once, five seconds behind: its pass tells nothing, pairs with
  // none, and the ticks it contradicts are dropped.
  ServerPass stale = server.Pass(1ms, -5s);
  EXPECT_EQ(estimate.Take(stale), PassKind::kBack);
  EXPECT_FALSE(estimate.WindowAt(stale.arrived));
  EXPECT_TRUE(estimate.Searching(stale.arrived));
  ServerPass next = server.Pass(1ms);
  EXPECT_EQ(next.serverSecond, stale.serverSecond + 5);
  EXPECT_EQ(estimate.Take(next), PassKind::kOrdinary);

  // One a second behind is a date served late: the ticks stand.
  for (int n = 0; n < 1000; ++n)
    estimate.Take(server.Pass(1ms));
  ASSERT_TRUE(estimate.WindowAt(server.Now()));
  // Just after the server's tick, a date half a second late names the second before.
  for (microseconds into = IntoItsSecond(server.TimeAt(server.Now())); into < 50ms || into > 100ms;
       into = IntoItsSecond(server.TimeAt(server.Now()))) {
    estimate.Take(server.Pass(1ms));
  }
  ServerPass late = server.Pass(1ms, -500ms);
  EXPECT_EQ(estimate.Take(late), PassKind::kBack);
  EXPECT_TRUE(estimate.WindowAt(late.arrived));
  // The fresh date after it is one second on, but no tick: the late pass pairs with none.
  ServerPass fresh = server.Pass(1ms);
  ASSERT_EQ(fresh.serverSecond, late.serverSecond + 1);
  EXPECT_EQ(estimate.Take(fresh), PassKind::kOrdinary);
}

TEST(ServerSecond, ADateAheadOfTheTicksRestartsTheSearch) {
  ScriptedServer server(kServerStart);
  ServerSecond estimate;
  for (int n = 0; n < 1000; ++n)
    estimate.Take(server.Pass(1ms));
  ASSERT_TRUE(estimate.WindowAt(server.Now()));
  // The server's clock is stepped ten seconds on.
  ServerPass jumped = server.Pass(1ms, 10s);
  EXPECT_EQ(estimate.Take(jumped), PassKind::kOrdinary);
  EXPECT_FALSE(estimate.WindowAt(jumped.arrived));
  EXPECT_TRUE(estimate.Searching(jumped.arrived));
  // Its new ticks place it anew.
  std::optional<ServerTimeWindow> window;
  for (int n = 0; n < 1000 && !window; ++n) {
    ServerPass pass = server.Pass(1ms, 10s);
    estimate.Take(pass);
    window = estimate.WindowAt(pass.arrived);
  }
  ASSERT_TRUE(window);
  UtcTime truth = server.TimeAt(server.Now()) + 10s;
  EXPECT_LE(window->earliest, truth);
  EXPECT_GE(window->latest, truth);
}

}  // namespace
