/*
 * Checks HTTP date handling against fixed texts. Well-formed RFC 1123 dates must come back as
 * their UTC fields. Texts that cannot be read must be reported as not understood, while the value
 * still stays within the DateTime range. The RFC 1123 check must accept only the exact form that
 * names a real calendar second.
 */
#include "app/http_date.h"

#include <gtest/gtest.h>

#include "app/testing/date_time_fields.h"

namespace {

TEST(ParseHttpDate, GivesTheUtcFieldsOfAnHttpDate) {
  struct Case {
    const char* text;
    DateTimeFields expected;
  };
  // The cases include a leap day and 03:14:08 on 19 Jan 2038, one second past the end of a signed
  // 32-bit count of seconds since 1970.
  const Case kCases[] = {
      // As the header gives it: the blank after the colon comes along.
      {" Tue, 15 Nov 1994 08:12:31 GMT", {1994, 11, 15, 8, 12, 31, 0}},
      {"Tue, 15 Nov 1994 20:30:00 GMT", {1994, 11, 15, 20, 30, 0, 0}},
      {" Thu, 29 Feb 2024 23:59:59 GMT", {2024, 2, 29, 23, 59, 59, 0}},
      {" Tue, 19 Jan 2038 03:14:08 GMT", {2038, 1, 19, 3, 14, 8, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // The flag starts false, so only the parse can make it true.
    bool understood = false;
    EXPECT_EQ(FieldsOf(ParseHttpDate(c.text, &understood)), c.expected);
    EXPECT_TRUE(understood);
  }
}

TEST(ParseHttpDate, TellsWhenTheTextWasNotUnderstood) {
  for (const char* text : {"", " ", "not a date", "\xC9\xE8\xD6\xC3"}) {
    SCOPED_TRACE(text);
    bool understood = true;
    // The flag starts true, so only the parse can clear it.
    DateTime value = ParseHttpDate(text, &understood);
    EXPECT_FALSE(understood);
    // Whatever the platform left behind is forced into the calendar's range.
    EXPECT_GE(value.value, kMinDateTime.value);
    EXPECT_LT(value.value, kMaxDateTime.value + 1);
  }
}

TEST(IsRfc1123Date, AcceptsTheFormWithRealDatesOnly) {
  struct Case {
    const char* text;
    bool expected;
  };
  // Leading and trailing blanks, second 60 and year 0100 pass. The older forms, a one-digit day,
  // zones other than GMT, lowercase names, extra or missing parts, and out-of-calendar fields such
  // as 31 Nov or 29 Feb 1900 fail.
  const Case kCases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", true},
      {" Tue, 15 Nov 1994 08:12:31 GMT", true},
      {"\tThu, 29 Feb 2024 23:59:60 GMT  ", true},
      {"Sat, 01 Jan 0100 00:00:00 GMT", true},
      {"", false},
      {" ", false},
      {"not a date", false},
      {"Sunday, 06-Nov-94 08:49:37 GMT", false},  // older forms: not read reliably
      {"Sun Nov  6 08:49:37 1994", false},
      {"Sun, 6 Nov 1994 08:49:37 GMT", false},
      {"Sun, 06 Nov 1994 08:49:37 +0800", false},
      {"Sun, 06 Nov 1994 08:49:37", false},
      {"Sun, 06 Nov 1994 08:49:37 GMT x", false},
      {"Sun, 06 Nov 1994", false},
      {"Xyz, 06 Nov 1994 08:49:37 GMT", false},
      {"Sun, 06 Xyz 1994 08:49:37 GMT", false},
      {"Sun, 06 nov 1994 08:49:37 GMT", false},
      {"Sun, 00 Nov 1994 08:49:37 GMT", false},
      {"Sun, 31 Nov 1994 08:49:37 GMT", false},
      {"Thu, 29 Feb 2023 08:49:37 GMT", false},
      {"Sun, 29 Feb 1900 08:49:37 GMT", false},
      {"Sun, 06 Nov 1994 24:00:00 GMT", false},
      {"Sun, 06 Nov 1994 08:60:00 GMT", false},
      {"Sun, 06 Nov 1994 08:49:61 GMT", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsRfc1123Date(c.text), c.expected);
  }
}

}  // namespace
