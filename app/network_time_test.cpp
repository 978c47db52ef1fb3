#include "app/network_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "time/http_date_check.h"
#include "time/testing/date_time_fields.h"

namespace {

// A HEAD request that answers with fixed headers and remembers the URL it was given.
struct ScriptedRequest {
  int status = 200;
  Text headers;
  std::string askedUrl = "(not asked)";

  HeadRequest Bind() {
    return [this](const Text& url, Text& responseHeaders) {
      askedUrl = url.str();
      responseHeaders = headers;
      return status;
    };
  }
};

TEST(FetchNetworkTime, GivesTheServersTimeEightHoursLater) {
  struct Case {
    const char* headers;
    DateTimeFields expected;
    std::optional<int64_t> serverSecond;
  };
  const Case kCases[] = {
      {"HTTP/1.1 200 OK\r\nServer: x\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\nVia: y\r\n",
       Fields(1994, 11, 15, 16, 12, 31), 784887151},
      {"Date: Tue, 15 Nov 1994 20:30:00 GMT\r\n", Fields(1994, 11, 16, 4, 30, 0), 784931400},
      // Before 1900 no HTTP date: the value as ever, but it tells no time.
      {"Date: Sun, 31 Dec 1899 20:00:00 GMT\r\n", Fields(1900, 1, 1, 4, 0, 0), std::nullopt},
      // The first "Date:" wins, inside a longer header name included.
      {"Last-Modified-Date: Mon, 14 Nov 1994 01:00:00 GMT\r\n"
       "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n",
       Fields(1994, 11, 14, 9, 0, 0), 784774800},
      {"Date: Tue, 15 Nov 1994 08:12:31 GMT\r\nDate: Wed, 16 Nov 1994 00:00:00 GMT\r\n",
       Fields(1994, 11, 15, 16, 12, 31), 784887151},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.headers);
    ScriptedRequest request{200, c.headers};
    EXPECT_EQ(FieldsOf(FetchNetworkTime(request.Bind())), c.expected);
    TimeQueryOutcome outcome = QueryNetworkTime(request.Bind());
    EXPECT_EQ(outcome.serverSecond, c.serverSecond);
    EXPECT_EQ(outcome.statusCode, 200);
  }
}

TEST(FetchNetworkTime, AnErrorStatusWithADateIsUsed) {
  ScriptedRequest request{503, "HTTP/1.1 503 Busy\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\n"};
  EXPECT_EQ(FieldsOf(FetchNetworkTime(request.Bind())), Fields(1994, 11, 15, 16, 12, 31));
  TimeQueryOutcome outcome = QueryNetworkTime(request.Bind());
  EXPECT_EQ(outcome.serverSecond, 784887151);
  EXPECT_EQ(outcome.statusCode, 503);
}

TEST(FetchNetworkTime, WithoutAUsableDateGivesThatOfAnEmptyDateAndSaysSo) {
  ScriptedRequest none{0, ""};
  const DateTime ofEmptyDate = FetchNetworkTime(none.Bind());
  struct Case {
    int status;
    const char* headers;
  };
  const Case kCases[] = {
      {0, ""},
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
    TimeQueryOutcome outcome = QueryNetworkTime(request.Bind());
    EXPECT_FALSE(outcome.serverSecond);
    EXPECT_EQ(outcome.statusCode, c.status);
  }
}

TEST(QueryNetworkTime, TellsTheTimeOnlyForAnHttpDateThatThePlatformReadAlike) {
  // 2031-11-02 06:30:00 UTC, and the texts of dates that are none. Every text gives the value
  // of the platform's conversion; only an HTTP date that the conversion read as the same
  // second tells the time. wininet (under Wine) misreads the two older forms (RFC 850 as the
  // year 100, asctime as another day of the year 100): such a date then tells no time, never
  // a wrong one.
  constexpr int64_t kFold = 1951367400;
  struct Case {
    const char* date;
    std::optional<int64_t> expected;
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

TEST(FetchNetworkTime, UsesTheDefaultUrlOnlyWhenNoneIsGiven) {
  ScriptedRequest request{200, "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n"};
  FetchNetworkTime(request.Bind());
  EXPECT_EQ(request.askedUrl, kDefaultTimeUrl);
  request.askedUrl.clear();
  QueryNetworkTime(request.Bind());
  EXPECT_EQ(request.askedUrl, kDefaultTimeUrl);
  const Text empty;
  FetchNetworkTime(request.Bind(), &empty);
  EXPECT_EQ(request.askedUrl, "");
  const Text local = "http://127.0.0.1:8080/time";
  FetchNetworkTime(request.Bind(), &local);
  EXPECT_EQ(request.askedUrl, "http://127.0.0.1:8080/time");
}

}  // namespace
