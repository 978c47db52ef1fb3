// Run once per zone, with TZ set for the whole process by the test's environment: the
// Windows build under Wine takes its zone from TZ at start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/testing/simulated_machine.h"

namespace {

using namespace std::chrono_literals;

TEST(CalibrateOnce, WritesTheServersTimeAsTheSameInstantInEveryZone) {
  struct Case {
    const char* zone;
    int64_t utc;
  };
  const Case kCases[] = {
      // 2031-01-15 12:00:00 UTC: 20:00 at UTC+8, 07:00 in New York.
      {"UTC0", 1926244800},
      {"CST-8", 1926244800},
      {"Asia/Shanghai", 1926244800},
      {"EST5", 1926244800},
      // Across New York's change to daylight saving time, 2031-03-09 07:00 UTC: 01:59:59,
      // then 03:00.
      {"America/New_York", 1930805999},
      {"America/New_York", 1930806000},
      // And back, 2031-11-02 06:00 UTC: 01:30 comes twice (05:30 and 06:30 UTC).
      {"America/New_York", 1951363800},
      {"America/New_York", 1951367400},
      {"America/New_York", 1951371000},
      // Berlin's gap, 2031-03-30 01:00 UTC, and its fold: 02:30 at 00:30 and 01:30 UTC.
      {"Europe/Berlin", 1932598799},
      {"Europe/Berlin", 1932598800},
      {"Europe/Berlin", 1950741000},
      {"Europe/Berlin", 1950744600},
  };
  const char* zone = std::getenv("TZ");
  ASSERT_NE(zone, nullptr) << "run with TZ set to a zone of the table";
  int checked = 0;
  for (const Case& c : kCases) {
    if (std::string(c.zone) != zone) continue;
    SCOPED_TRACE(testing::Message() << c.zone << " at " << c.utc);
    // The server's clock starts at that second, the machine's an hour behind.
    SimulatedMachine loop(Instant(std::chrono::seconds(c.utc)), -3600s);
    loop.Run(4s, kLoopback);
    ASSERT_EQ(loop.Writes().size(), 1u);
    // The server's instant, not one an hour or a zone's offset away.
    EXPECT_LE(abs(loop.Writes()[0].error), 1ms);
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no case for TZ=" << zone;
}

}  // namespace
