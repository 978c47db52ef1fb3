/*
 * Tests FetchNetworkTime against scripted HEAD responses, whose headers and status are fixed per
 * case. They check which Date header is read, what an unusable header gives, and which URL is
 * asked for.
 */
#include "toolkit/fetch_network_time.h"

#include <gtest/gtest.h>

#include "app/testing/scripted_head_request.h"
#include "toolkit/testing/date_time_fields.h"

namespace {

TEST(FetchNetworkTime, GivesTheServersTimeEightHoursLater) {
  struct Case {
    int status;
    const char* headers;
    DateTimeFields expected;
  };
  // Eight hours can cross midnight: 20:30:00 GMT becomes 04:30:00 on the next day.
  const Case kCases[] = {
      {200, "HTTP/1.1 200 OK\r\nServer: x\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\nVia: y\r\n",
       Fields(1994, 11, 15, 16, 12, 31)},
      {200, "Date: Tue, 15 Nov 1994 20:30:00 GMT\r\n", Fields(1994, 11, 16, 4, 30, 0)},
      // An error status with a date is used.
      {503, "HTTP/1.1 503 Busy\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\n",
       Fields(1994, 11, 15, 16, 12, 31)},
      // Before 1900 no HTTP date, but the value as ever.
      {200, "Date: Sun, 31 Dec 1899 20:00:00 GMT\r\n", Fields(1900, 1, 1, 4, 0, 0)},
      // The first "Date:" wins, inside a longer header name included.
      {200,
       "Last-Modified-Date: Mon, 14 Nov 1994 01:00:00 GMT\r\n"
       "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n",
       Fields(1994, 11, 14, 9, 0, 0)},
      {200, "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\nDate: Wed, 16 Nov 1994 00:00:00 GMT\r\n",
       Fields(1994, 11, 15, 16, 12, 31)},
  };
  // A fresh ScriptedRequest per case keeps one case's answer from reaching the next.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.headers);
    ScriptedRequest request{c.status, c.headers};
    EXPECT_EQ(FieldsOf(FetchNetworkTime(request.Bind())), c.expected);
  }
}

// The baseline comes from a request with status 0 and no headers at all. Each case below must give
// exactly that DateTime, whatever value an empty date text turns into.
TEST(FetchNetworkTime, WithoutAUsableDateGivesThatOfAnEmptyDate) {
  ScriptedRequest none{0, ""};
  const DateTime ofEmptyDate = FetchNetworkTime(none.Bind());
  struct Case {
    int status;
    const char* headers;
  };
  const Case kCases[] = {
      {200, "date: Tue, 15 Nov 1994 08:12:31 GMT\r\n"},  // names match case-sensitively
      {200, "DATE: Tue, 15 Nov 1994 08:12:31 GMT\r\n"},
      {200, "Date: Tue, 15 Nov 1994 08:12:31 GMT"},  // no line end after it
      {200, "Date:\r\n"},
      {200, "Server: x\r\nContent-Length: 0\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.headers);
    ScriptedRequest request{c.status, c.headers};
    EXPECT_EQ(FetchNetworkTime(request.Bind()), ofEmptyDate);
  }
}

// askedUrl holds the URL of the latest request. A given empty Text is passed on as empty, not
// replaced by kDefaultTimeUrl.
TEST(FetchNetworkTime, UsesTheDefaultUrlOnlyWhenNoneIsGiven) {
  ScriptedRequest request{200, "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n"};
  FetchNetworkTime(request.Bind());
  EXPECT_EQ(request.askedUrl, kDefaultTimeUrl);
  const Text empty;
  FetchNetworkTime(request.Bind(), &empty);
  EXPECT_EQ(request.askedUrl, "");
  const Text local = "http://127.0.0.1:8080/time";
  FetchNetworkTime(request.Bind(), &local);
  EXPECT_EQ(request.askedUrl, "http://127.0.0.1:8080/time");
}

}  // namespace
