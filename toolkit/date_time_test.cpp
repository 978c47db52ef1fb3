/*
 * Tests of DateTime building, adding, field reading and HTTP-date parsing. Each result is checked
 * through the calendar fields that FieldsOf reads back with the day of the week zeroed. Table
 * tests run each case under SCOPED_TRACE so that a failure names its inputs.
 */
#include "toolkit/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "toolkit/testing/date_time_fields.h"

namespace {

// Before day zero the fraction still adds the time of day. For 1899-12-29 06:00 the day is -1 and
// the time 0.25, and Join gives -1 - 0.25 = -1.25, not -0.75.
TEST(MakeDateTime, FixedPointsOfTheScale) {
  EXPECT_EQ(MakeDateTime(1899, 12, 30, 0, 0, 0).value, 0.0);
  EXPECT_EQ(MakeDateTime(1900, 1, 1, 0, 0, 0).value, 2.0);
  EXPECT_EQ(MakeDateTime(1900, 1, 1, 6, 0, 0).value, 2.25);
  EXPECT_EQ(MakeDateTime(1899, 12, 29, 6, 0, 0).value, -1.25);
  EXPECT_EQ(MakeDateTime(100, 1, 1, 0, 0, 0), kMinDateTime);
  EXPECT_EQ(MakeDateTime(9999, 12, 31, 0, 0, 0), kMaxDateTime);
}

// Leap rules decide the clamped day: 1900 and 2100 are not leap years, so February 29 becomes 28,
// while 2000 and 2024 keep 29.
TEST(MakeDateTime, ForcesFieldsIntoRangeAndDaysIntoTheMonth) {
  struct Case {
    int year, month, day, hour, minute, second;
    DateTimeFields expected;
  };
  const Case kCases[] = {
      {0, 0, 0, 0, 0, 0, Fields(100, 1, 1, 0, 0, 0)},
      {-5, -1, -9, -1, -1, -1, Fields(100, 1, 1, 0, 0, 0)},
      {10000, 13, 32, 24, 60, 60, Fields(9999, 12, 31, 23, 59, 59)},
      {2023, 2, 31, 12, 0, 0, Fields(2023, 2, 28, 12, 0, 0)},
      {2024, 2, 31, 12, 0, 0, Fields(2024, 2, 29, 12, 0, 0)},
      {1900, 2, 29, 0, 0, 0, Fields(1900, 2, 28, 0, 0, 0)},
      {2000, 2, 30, 0, 0, 0, Fields(2000, 2, 29, 0, 0, 0)},
      {2100, 2, 29, 0, 0, 0, Fields(2100, 2, 28, 0, 0, 0)},
      {2023, 4, 31, 0, 0, 0, Fields(2023, 4, 30, 0, 0, 0)},
      {2023, 12, 31, 23, 59, 59, Fields(2023, 12, 31, 23, 59, 59)},
      {1994, 11, 15, 8, 12, 31, Fields(1994, 11, 15, 8, 12, 31)},
      {1800, 3, 1, 13, 14, 15, Fields(1800, 3, 1, 13, 14, 15)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(FieldsOf(MakeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second)),
              c.expected);
  }
}

TEST(AddToDateTime, AddsElapsedUnitsAcrossMidnightAndBeforeDayZero) {
  struct Case {
    DateTime value;
    int unit, amount;
    DateTimeFields expected;
  };
  // Negative days are traced through Split, AddSeconds and Join. For 1899-12-28 20:00 plus 8 h,
  // Split gives day -2 and time 20/24; adding 28800 s makes the time 1.1667, which carries a day,
  // so Join gives -1 - 0.1667, that is 12-29 04:00. For 1899-12-30 03:00 minus 8 h, the days are
  // -((28800 + 86399) / 86400) = -1 and the rest is 57600 s, so the time is 0.7917 on day -1, that
  // is 12-29 19:00. The hour units are not clamped after adding, so 9999-12-31 can reach 08:00.
  const Case kCases[] = {
      {MakeDateTime(1994, 11, 15, 23, 0, 0), kHourUnit, 8, Fields(1994, 11, 16, 7, 0, 0)},
      {MakeDateTime(1994, 12, 31, 20, 30, 0), kHourUnit, 8, Fields(1995, 1, 1, 4, 30, 0)},
      {MakeDateTime(1899, 12, 29, 23, 0, 0), kHourUnit, 8, Fields(1899, 12, 30, 7, 0, 0)},
      {MakeDateTime(1899, 12, 28, 20, 0, 0), kHourUnit, 8, Fields(1899, 12, 29, 4, 0, 0)},
      {MakeDateTime(1800, 6, 1, 18, 0, 0), kHourUnit, 8, Fields(1800, 6, 2, 2, 0, 0)},
      {MakeDateTime(1899, 12, 30, 3, 0, 0), kHourUnit, -8, Fields(1899, 12, 29, 19, 0, 0)},
      {MakeDateTime(1900, 3, 1, 0, 0, 0), kHourUnit, -1, Fields(1900, 2, 28, 23, 0, 0)},
      {MakeDateTime(2024, 2, 28, 12, 0, 0), kHourUnit, 36, Fields(2024, 3, 1, 0, 0, 0)},
      {MakeDateTime(1899, 12, 29, 6, 0, 0), kDayUnit, 1, Fields(1899, 12, 30, 6, 0, 0)},
      {MakeDateTime(1899, 12, 31, 6, 0, 0), kDayUnit, -3, Fields(1899, 12, 28, 6, 0, 0)},
      {MakeDateTime(1899, 12, 25, 6, 0, 0), kWeekUnit, 1, Fields(1900, 1, 1, 6, 0, 0)},
      {MakeDateTime(1899, 12, 30, 0, 0, 0), kMinuteUnit, -1, Fields(1899, 12, 29, 23, 59, 0)},
      {MakeDateTime(1899, 12, 29, 23, 59, 59), kSecondUnit, 1, Fields(1899, 12, 30, 0, 0, 0)},
      {MakeDateTime(2023, 6, 1, 0, 0, 0), kSecondUnit, 86399, Fields(2023, 6, 1, 23, 59, 59)},
      // Limited to the range first, then added.
      {DateTime{3e6}, kHourUnit, 8, Fields(9999, 12, 31, 8, 0, 0)},
      {DateTime{-7e5}, kHourUnit, 1, Fields(100, 1, 1, 1, 0, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value.value << " unit " << c.unit << " " << c.amount);
    EXPECT_EQ(FieldsOf(AddToDateTime(c.value, c.unit, c.amount)), c.expected);
  }
}

TEST(AddToDateTime, CalendarUnitsKeepTheDayOfTheMonthWithinTheMonth) {
  struct Case {
    DateTime value;
    int unit, amount;
    DateTimeFields expected;
  };
  // Calendar units go through a month index. For 2024-01-15 minus 13 months the index is 2024*12 +
  // 0 - 13 = 24275, which gives year 2022 with remainder 11, so the date is 2022-12-15. AddMonths
  // then clamps to the DateTime range, which is why the last two cases stop at a bound.
  const Case kCases[] = {
      {MakeDateTime(2024, 1, 31, 13, 45, 10), kMonthUnit, 1, Fields(2024, 2, 29, 13, 45, 10)},
      {MakeDateTime(2023, 1, 31, 0, 0, 0), kMonthUnit, 1, Fields(2023, 2, 28, 0, 0, 0)},
      {MakeDateTime(2024, 3, 31, 0, 0, 0), kMonthUnit, -1, Fields(2024, 2, 29, 0, 0, 0)},
      {MakeDateTime(2024, 1, 15, 0, 0, 0), kMonthUnit, -13, Fields(2022, 12, 15, 0, 0, 0)},
      {MakeDateTime(2023, 11, 30, 0, 0, 0), kQuarterUnit, 1, Fields(2024, 2, 29, 0, 0, 0)},
      {MakeDateTime(2024, 2, 29, 8, 0, 0), kYearUnit, 1, Fields(2025, 2, 28, 8, 0, 0)},
      {MakeDateTime(2024, 2, 29, 8, 0, 0), kYearUnit, 4, Fields(2028, 2, 29, 8, 0, 0)},
      {MakeDateTime(1899, 12, 15, 6, 0, 0), kMonthUnit, 1, Fields(1900, 1, 15, 6, 0, 0)},
      {MakeDateTime(1900, 1, 15, 6, 0, 0), kYearUnit, -1, Fields(1899, 1, 15, 6, 0, 0)},
      // A result beyond the calendar's range stops at its bound.
      {MakeDateTime(9999, 12, 15, 0, 0, 0), kMonthUnit, 1, Fields(9999, 12, 31, 0, 0, 0)},
      {MakeDateTime(100, 2, 1, 0, 0, 0), kYearUnit, -1, Fields(100, 1, 1, 0, 0, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value.value << " unit " << c.unit << " " << c.amount);
    EXPECT_EQ(FieldsOf(AddToDateTime(c.value, c.unit, c.amount)), c.expected);
  }
}

// The zero-amount check comes before the range limit, so 5e6 comes back as it was. A NaN stays NaN
// through std::clamp and is returned by the isnan check.
TEST(AddToDateTime, ReturnsTheValueUnchangedForNoAmountOrAnUnknownUnit) {
  const DateTime outOfRange{5e6};
  EXPECT_EQ(AddToDateTime(outOfRange, kHourUnit, 0), outOfRange);
  const DateTime value = MakeDateTime(2024, 5, 6, 7, 8, 9);
  EXPECT_EQ(AddToDateTime(value, 0, 8), value);
  EXPECT_EQ(AddToDateTime(value, 9, 8), value);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(AddToDateTime(DateTime{nan}, kHourUnit, 8).value));
}

// The amount is widened to int64 before multiplying. 2e9 quarters is 6e9 months, which is clamped
// to the maximum. -2147483648 s is 24855 days and 11648 s (3:14:08) back, so 2000-01-01 00:00
// becomes 1931-12-13 20:45:52.
TEST(AddToDateTime, LargeAmountsDoNotOverflow) {
  EXPECT_EQ(FieldsOf(AddToDateTime(MakeDateTime(2000, 1, 1, 0, 0, 0), kQuarterUnit, 2000000000)),
            Fields(9999, 12, 31, 0, 0, 0));
  EXPECT_EQ(
      FieldsOf(AddToDateTime(MakeDateTime(2000, 1, 1, 0, 0, 0), kSecondUnit, -2147483647 - 1)),
      Fields(1931, 12, 13, 20, 45, 52));
}

// A quarter second short of midnight rounds to 86400 s, which becomes 0 s on the next day. At
// -1.99999… the ceil gives day -1 with almost a whole day of time, which carries to day 0, that is
// 1899-12-30.
TEST(DateTimeToFields, RoundsToTheNearestSecondAndCarriesIntoTheNextDay) {
  const double halfSecond = 0.5 / 86400;
  EXPECT_EQ(FieldsOf(DateTime{1.0 - halfSecond / 2}), Fields(1899, 12, 31, 0, 0, 0));
  EXPECT_EQ(FieldsOf(DateTime{-1.0 - (1.0 - halfSecond / 2)}), Fields(1899, 12, 30, 0, 0, 0));
  EXPECT_EQ(FieldsOf(DateTime{2.25 + 1.4 / 86400}), Fields(1900, 1, 1, 6, 0, 1));
  EXPECT_EQ(FieldsOf(DateTime{-1.25}), Fields(1899, 12, 29, 6, 0, 0));
  // ceil(-0.5) is day 0 with time 0.5, so -0.5 reads as the same noon as +0.5.
  EXPECT_EQ(FieldsOf(DateTime{-0.5}), Fields(1899, 12, 30, 12, 0, 0));
}

TEST(DateTimeToFields, GivesTheDayOfTheWeekAndRefusesNonNumbers) {
  EXPECT_EQ(DateTimeToFields(DateTime{0.0})->dayOfWeek, 6);                           // Saturday
  EXPECT_EQ(DateTimeToFields(MakeDateTime(2024, 1, 1, 0, 0, 0))->dayOfWeek, 1);       // Monday
  EXPECT_EQ(DateTimeToFields(MakeDateTime(1899, 12, 24, 23, 0, 0))->dayOfWeek, 0);    // Sunday
  EXPECT_EQ(DateTimeToFields(MakeDateTime(1994, 11, 15, 23, 59, 59))->dayOfWeek, 2);  // Tuesday
  EXPECT_FALSE(DateTimeToFields(DateTime{std::numeric_limits<double>::quiet_NaN()}));
  EXPECT_FALSE(DateTimeToFields(DateTime{std::numeric_limits<double>::infinity()}));
}

// Each case goes through ConvertHttpDate and then MakeDateTime, so the fields come back without
// any zone shift.
TEST(ParseHttpDate, GivesTheUtcFieldsOfAnHttpDate) {
  struct Case {
    const char* text;
    DateTimeFields expected;
  };
  const Case kCases[] = {
      // As the header gives it: the blank after the colon comes along.
      {" Tue, 15 Nov 1994 08:12:31 GMT", Fields(1994, 11, 15, 8, 12, 31)},
      {"Tue, 15 Nov 1994 20:30:00 GMT", Fields(1994, 11, 15, 20, 30, 0)},
      {" Thu, 29 Feb 2024 23:59:59 GMT", Fields(2024, 2, 29, 23, 59, 59)},
      {" Tue, 19 Jan 2038 03:14:08 GMT", Fields(2038, 1, 19, 3, 14, 8)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FieldsOf(ParseHttpDate(c.text)), c.expected);
  }
}

// Whatever fields the conversion leaves are forced into range by MakeDateTime. The upper bound is
// kMaxDateTime + 1 because the largest clamped moment is 9999-12-31 23:59:59, which lies after
// kMaxDateTime's midnight.
TEST(ParseHttpDate, ATextThatIsNoDateStillGivesADateTime) {
  for (const char* text : {"", " ", "not a date", "\xC9\xE8\xD6\xC3"}) {
    SCOPED_TRACE(text);
    DateTime value = ParseHttpDate(text);
    // Whatever the platform left behind is forced into the calendar's range.
    EXPECT_GE(value.value, kMinDateTime.value);
    EXPECT_LT(value.value, kMaxDateTime.value + 1);
  }
}

}  // namespace
