#include "app/network_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/testing/scripted_head_request.h"
#include "time/http_date_check.h"

namespace {

constexpr ServerSecond At(int64_t unixSeconds) {
  return ServerSecond(std::chrono::seconds(unixSeconds));
}

TEST(QueryNetworkTime, ReadsTheFirstDateHeaderWhateverTheStatus) {
  struct Case {
    int status;
    const char* headers;
    std::optional<ServerSecond> serverSecond;
  };
  const Case kCases[] = {
      {200, "HTTP/1.1 200 OK\r\nServer: x\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\nVia: y\r\n",
       At(784887151)},
      {200, "Date: Tue, 15 Nov 1994 20:30:00 GMT\r\n", At(784931400)},
      {503, "HTTP/1.1 503 Busy\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\n", At(784887151)},
      // Before 1900 no HTTP date: it tells no time.
      {200, "Date: Sun, 31 Dec 1899 20:00:00 GMT\r\n", std::nullopt},
      // The first "Date:" wins, inside a longer header name included.
      {200,
       "Last-Modified-Date: Mon, 14 Nov 1994 01:00:00 GMT\r\n"
       "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n",
       At(784774800)},
      {200, "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\nDate: Wed, 16 Nov 1994 00:00:00 GMT\r\n",
       At(784887151)},
      // Without a usable Date: line, no time.
      {0, "", std::nullopt},
      {200, "date: Tue, 15 Nov 1994 08:12:31 GMT\r\n", std::nullopt},  // names match exactly
      {200, "DATE: Tue, 15 Nov 1994 08:12:31 GMT\r\n", std::nullopt},
      {200, "Date: Tue, 15 Nov 1994 08:12:31 GMT", std::nullopt},  // no line end after it
      {200, "Date:\r\n", std::nullopt},
      {200, "Server: x\r\nContent-Length: 0\r\n", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.headers);
    ScriptedRequest request{c.status, c.headers};
    TimeQueryOutcome outcome = QueryNetworkTime(request.Bind());
    EXPECT_EQ(outcome.serverSecond, c.serverSecond);
    EXPECT_EQ(outcome.statusCode, c.status);
  }
}

TEST(QueryNetworkTime, TellsTheTimeOnlyForAnHttpDateThatThePlatformReadAlike) {
  // 2031-11-02 06:30:00 UTC, and the texts of dates that are none. Every text gives the value
  // of the platform's conversion; only an HTTP date that the conversion read as the same
  // second tells the time. wininet (under Wine) misreads the two older forms (RFC 850 as the
  // year 100, asctime as another day of the year 100): such a date then tells no time, never
  // a wrong one.
  constexpr ServerSecond kFold = At(1951367400);
  struct Case {
    const char* date;
    std::optional<ServerSecond> expected;
    bool olderForm = false;
  };
  const Case kCases[] = {
      {" Sun, 02 Nov 2031 06:30:00 GMT", kFold},
      {" Sunday, 02-Nov-31 06:30:00 GMT", kFold, true},
      {" Sun Nov  2 06:30:00 2031", kFold, true},
      {"\tSun, 02 Nov 2031 06:30:00 GMT  ", kFold},
      {" Mon, 02 Nov 2031 06:30:00 GMT", kFold},  // the fields decide, not the day name
      {" Sat, 31 Feb 2026 10:00:00 GMT", std::nullopt},
      {" Sat, 01 Jan 0000 10:00:00 GMT", std::nullopt},
      {" Fri, 01 Jan 0099 10:00:00 GMT", std::nullopt},
      {" Sat, 28 Feb 2026", std::nullopt},
      {" Sat, 28 Feb 26 10:00:00 GMT", std::nullopt},
      {" Sat, 01 Jan 10000 10:00:00 GMT", std::nullopt},
      {" Sat, 28 Feb 2026 10:00:00 +0800", std::nullopt},
      {" Sat Dec 12 13", std::nullopt},
      {" 23May: 1", std::nullopt},
      {" the day after tomorrow", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.date);
    ScriptedRequest request{200, Text(std::string("Date:") + c.date + "\r\n")};
    TimeQueryOutcome outcome = QueryNetworkTime(request.Bind());
    EXPECT_EQ(CheckHttpDate(c.date), c.expected);
    if (c.olderForm) {
      EXPECT_TRUE(!outcome.serverSecond || outcome.serverSecond == c.expected);
    } else {
      EXPECT_EQ(outcome.serverSecond, c.expected);
    }
  }
}

TEST(QueryNetworkTime, AsksTheDefaultUrlUnlessGivenOne) {
  ScriptedRequest request{200, "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n"};
  QueryNetworkTime(request.Bind());
  EXPECT_EQ(request.askedUrl, kDefaultTimeUrl);
  QueryNetworkTime(request.Bind(), "http://127.0.0.1:8080/time");
  EXPECT_EQ(request.askedUrl, "http://127.0.0.1:8080/time");
}

}  // namespace
