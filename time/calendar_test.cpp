#include "time/date_time.h"

#include <gtest/gtest.h>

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
  for (std::int64_t year : {2023, 2024}) {
    int days = 0;
    for (int month = 1; month <= 12; ++month)
      days += DaysInMonth(year, month);
    EXPECT_EQ(days, IsLeapYear(year) ? 366 : 365) << year;
  }
}

}  // namespace
