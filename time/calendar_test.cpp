/*
 * Tests the calendar rules and the reading of UTC fields: leap years by the 4/100/400 rule, year 0
 * and negative years included; month lengths and their sums over a year; and UtcFields on instants
 * on both sides of the epoch, each read back through SecondOf to its millisecond, with a day count
 * beyond the 16-bit year giving nothing.
 */
#include "time/calendar.h"

#include <gtest/gtest.h>

#include "time/testing/calendar_fields.h"

namespace {

TEST(Calendar, LeapYearsByTheFourHundredYearRule) {
  struct Case {
    std::int64_t year;
    bool leap;
  } cases[] = {
      {2024, true}, {2023, false}, {2000, true}, {1900, false}, {2100, false}, {2400, true},
      {1600, true}, {0, true},     {-4, true},   {-1, false},   {-100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(IsLeapYear(c.year), c.leap);
  }
}

TEST(Calendar, MonthLengths) {
  struct Case {
    std::int64_t year;
    int month, days;
  } cases[] = {
      {2023, 1, 31}, {2023, 2, 28}, {2024, 2, 29}, {1900, 2, 28}, {2000, 2, 29},  {2023, 4, 30},
      {2023, 6, 30}, {2023, 7, 31}, {2023, 8, 31}, {2023, 9, 30}, {2023, 11, 30}, {2023, 12, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
  }
  // The twelve lengths must sum to 365 or 366, tying DaysInMonth to IsLeapYear.
  for (std::int64_t year : {2023, 2024}) {
    int days = 0;
    for (int month = 1; month <= 12; ++month)
      days += DaysInMonth(year, month);
    EXPECT_EQ(days, IsLeapYear(year) ? 366 : 365) << year;
  }
}

TEST(UtcFields, ReadInstantsToTheMillisecondOnBothSidesOfTheEpoch) {
  struct Case {
    int64_t milliseconds;
    DateTimeFields expected;
    int dayOfWeek;
  };
  const Case kCases[] = {
      {0, Fields(1970, 1, 1, 0, 0, 0), 4},
      {-1, Fields(1969, 12, 31, 23, 59, 59, 999), 3},
      {784887151370, Fields(1994, 11, 15, 8, 12, 31, 370), 2},
      {951868799999, Fields(2000, 2, 29, 23, 59, 59, 999), 2},
      {-2209226400000, Fields(1899, 12, 29, 6, 0, 0), 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.milliseconds);
    std::optional<DateTimeFields> fields =
        UtcFields(Instant(std::chrono::milliseconds(c.milliseconds)));
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->dayOfWeek, c.dayOfWeek);
    // Checked on its own above, then cleared so that the struct comparison covers the other seven
    // fields.
    fields->dayOfWeek = 0;
    EXPECT_EQ(*fields, c.expected);
    // Round trip: for -1 the fields name 23:59:59 of 1969-12-31, second -1, so -1000 ms plus the
    // 999 ms field gives back -1.
    EXPECT_EQ(std::chrono::milliseconds(SecondOf(*fields).time_since_epoch()).count() +
                  fields->milliseconds,
              c.milliseconds);
  }
  // A year past the fields' 16 bits.
  EXPECT_FALSE(UtcFields(Instant(std::chrono::days(12000000))));
}

}  // namespace
