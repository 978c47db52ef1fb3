/*
 * Runs CheckHttpDate over tables of texts, each paired with the Unix second it must name or with
 * nothing when it must be refused. The tables cover the three forms, blanks around the text,
 * disagreeing day names, dates and times the calendar lacks, texts cut short or carrying more than
 * the form, and two-digit years; every table goes through ExpectVerdicts, which traces each text.
 */
#include "time/http_date_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 1994-11-06 08:49:37 UTC, the date of RFC 7231's examples.
constexpr int64_t kExampleInstant = 784111777;

// One verdict: a text and either the second it must give or nothing when it must be refused.
struct Case {
  std::string text;
  std::optional<int64_t> expected;  // seconds since 1970-01-01 00:00:00 UTC
};

void ExpectVerdicts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    std::optional<ServerSecond> second = CheckHttpDate(c.text);
    // A mismatch here returns from the helper and skips the table's later cases; the seconds are
    // compared only when both hold a value.
    ASSERT_EQ(second.has_value(), c.expected.has_value());
    if (second) {
      EXPECT_EQ(second->time_since_epoch().count(), *c.expected);
    }
  }
}

// The three forms of the same instant must agree; the other texts pin leap days, a second past
// 32-bit seconds, and the years 1900 and 9999.
TEST(CheckHttpDate, ReadsTheThreeFormsAnHttpRecipientAccepts) {
  ExpectVerdicts({
      {"Sun, 06 Nov 1994 08:49:37 GMT", kExampleInstant},
      {"Sunday, 06-Nov-94 08:49:37 GMT", kExampleInstant},
      {"Sun Nov  6 08:49:37 1994", kExampleInstant},
      {"Sun Nov 06 08:49:37 1994", kExampleInstant},
      {"Sat, 28 Feb 2026 10:00:00 GMT", 1772272800},
      {"Thu, 29 Feb 2024 23:59:59 GMT", 1709251199},
      {"Tue, 29 Feb 2000 12:00:00 GMT", 951825600},
      {"Tue, 19 Jan 2038 03:14:08 GMT", 2147483648},  // past 32-bit seconds
      {"Mon, 01 Jan 1900 00:00:00 GMT", -2208988800},
      {"Fri, 31 Dec 9999 23:59:59 GMT", 253402300799},
      {"Sun Nov 16 08:49:37 1994", kExampleInstant + 10 * 86400},
  });
}

// Only blanks and tabs at the ends are trimmed; a doubled blank inside, CR, LF or NUL refuses the
// text. The NUL case gives the string an explicit length of 30 so the NUL is part of it.
TEST(CheckHttpDate, TakesBlanksAroundTheDateAsTheHeaderGivesThem) {
  ExpectVerdicts({
      {" Sun, 06 Nov 1994 08:49:37 GMT", kExampleInstant},
      {"\tSun, 06 Nov 1994 08:49:37 GMT \t ", kExampleInstant},
      {"  Sunday, 06-Nov-94 08:49:37 GMT  ", kExampleInstant},
      {" Sun Nov  6 08:49:37 1994 ", kExampleInstant},
      {"", std::nullopt},
      {"  \t ", std::nullopt},
      {"Sun,  06 Nov 1994 08:49:37 GMT", std::nullopt},  // blanks inside stay as the form has
      {"Sun, 06 Nov 1994  08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 GMT\r", std::nullopt},
      {"\nSun, 06 Nov 1994 08:49:37 GMT", std::nullopt},
      {std::string("Sun, 06 Nov 1994 08:49:37 GMT\0", 30), std::nullopt},
  });
}

// The day name picks the form but is never compared with the date; names are case-sensitive, and a
// long name must come with RFC 850 fields, a short one with the other two forms.
TEST(CheckHttpDate, TheFieldsDecideAndADisagreeingDayNameIsAccepted) {
  ExpectVerdicts({
      {"Mon, 06 Nov 1994 08:49:37 GMT", kExampleInstant},
      {"Wednesday, 06-Nov-94 08:49:37 GMT", kExampleInstant},
      {"Sat Nov  6 08:49:37 1994", kExampleInstant},
      {"Xyz, 06 Nov 1994 08:49:37 GMT", std::nullopt},
      {"sun, 06 Nov 1994 08:49:37 GMT", std::nullopt},  // names are case-sensitive
      {"SUN, 06 NOV 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 gmt", std::nullopt},
      {"Sunday, 06 Nov 1994 08:49:37 GMT", std::nullopt},  // long name, fixdate fields
      {"Sun, 06-Nov-94 08:49:37 GMT", std::nullopt},       // short name, RFC 850 fields
      {"Sund, 06 Nov 1994 08:49:37 GMT", std::nullopt},
      {"06 Nov 1994 08:49:37 GMT", std::nullopt},
  });
}

// 1900 divides by 100 but not 400, so it has no 29 February. The accepted 23:59:59 is 15 h 10 min
// 22 s after 08:49:37. A five-digit year fails because four digits are read and a blank is then
// expected.
TEST(CheckHttpDate, OnlyARealCalendarDateAndTimeOfDay) {
  ExpectVerdicts({
      {"Sat, 31 Feb 2026 10:00:00 GMT", std::nullopt},
      {"Thu, 29 Feb 2023 08:49:37 GMT", std::nullopt},
      {"Thu, 29 Feb 1900 08:49:37 GMT", std::nullopt},  // 1900 was no leap year
      {"Thu, 31 Apr 2031 08:49:37 GMT", std::nullopt},
      {"Sunday, 31-Nov-31 08:49:37 GMT", std::nullopt},
      {"Sun Feb 30 08:49:37 2031", std::nullopt},
      {"Sun, 00 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 32 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 25:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:60 GMT", std::nullopt},  // a leap second names no Unix second
      {"Sun, 06 Nov 1994 23:59:59 GMT", kExampleInstant + 15 * 3600 + 10 * 60 + 22},
      {"Sat, 01 Jan 0000 10:00:00 GMT", std::nullopt},
      {"Sat, 01 Jan 0099 10:00:00 GMT", std::nullopt},
      {"Sun, 31 Dec 1899 23:59:59 GMT", std::nullopt},
      {"Sat, 01 Jan 10000 10:00:00 GMT", std::nullopt},
  });
}

// Every field has its exact width, and the IMF and RFC 850 forms must end in GMT with nothing
// after it.
TEST(CheckHttpDate, GmtAndTheWholeFormOnly) {
  ExpectVerdicts({
      {"Sun, 06 Nov 1994", std::nullopt},  // a date without a time
      {"Sun, 06 Nov 1994 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 +0000", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 GMT+8", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 GMT x", std::nullopt},
      {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 8:49:37 GMT", std::nullopt},
      {"Sun, +6 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 94 08:49:37 GMT", std::nullopt},       // two-digit year, wrong form
      {"Sunday, 06-Nov-1994 08:49:37 GMT", std::nullopt},  // four-digit year, wrong form
      {"Sun Nov  6 08:49:37 94", std::nullopt},            // two-digit year, wrong form
      {"Sun Nov 6 08:49:37 1994", std::nullopt},           // one-digit day needs its blank
      {"Sun Nov  6 08:49:37 1994 GMT", std::nullopt},
      {"Sun Nov  6 1994", std::nullopt},
      {" Sat Dec 12 13", std::nullopt},
      {"23May: 1", std::nullopt},
      {"1994-11-06T08:49:37Z", std::nullopt},
      {"784111777", std::nullopt},
      {"not a date", std::nullopt},
  });
}

// Two digits from 70 read as the 1900s, below it as the 2000s: 70 gives second 0, 00 gives
// 946684800, and 69 gives the last second of 2069.
TEST(CheckHttpDate, ReadsTwoDigitYearsAs1970To2069) {
  ExpectVerdicts({
      {"Thursday, 01-Jan-70 00:00:00 GMT", 0},
      {"Friday, 31-Dec-99 23:59:59 GMT", 946684799},
      {"Saturday, 01-Jan-00 00:00:00 GMT", 946684800},
      {"Sunday, 02-Nov-31 06:30:00 GMT", 1951367400},
      {"Tuesday, 31-Dec-69 23:59:59 GMT", 3155759999},
  });
}

}  // namespace
