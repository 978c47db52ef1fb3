// The network time query: a HEAD request to a web server, whose Date: header gives the
// server's UTC time. The calibration loop takes what one request tells (QueryNetworkTime);
// FetchNetworkTime gives the server's time moved into the UTC+8 zone, eight hours later.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/text.h"
#include "time/date_time.h"

// The web site asked when no URL is given: a large public site, reachable over plain HTTP
// where the program is used (UTC+8), that puts a Date: header on every response.
inline constexpr char kDefaultTimeUrl[] = "http://www.baidu.com/";

// FetchNetworkTime's answer is the server's UTC time moved into the UTC+8 zone: this many
// hours later.
inline constexpr int kQueryZoneOffsetHours = 8;

using MonotonicTime = std::chrono::steady_clock::time_point;

// What one request told: whether a response came at all, the server's second when its Date:
// header can be trusted to name one (TrustedHttpDate), in seconds since 1970-01-01 00:00:00
// UTC, and when the request was sent and its answer arrived, on the monotonic clock.
struct TimeQueryOutcome {
  int statusCode = 0;  // 0: the request got no response
  std::optional<int64_t> serverSecond;
  MonotonicTime sent;
  MonotonicTime answered;
};

// One HEAD request to url: fills responseHeaders with the response's header lines joined
// by CR LF (empty without a response) and returns the status code, 0 without a response.
using HeadRequest = std::function<int(const Text& url, Text& responseHeaders)>;

// The HEAD request through WebRequest, on a new request object.
int WebHeadRequest(const Text& url, Text& responseHeaders);

// HEAD requests through WebRequest on one request object kept from call to call, so that the
// connection to the server is kept too (KeptWebRequest): the calibration loop's.
HeadRequest KeptHeadRequest();

// Asks the server at url with one HEAD request made by request.
TimeQueryOutcome QueryNetworkTime(const HeadRequest& request, const Text& url = kDefaultTimeUrl);

// Asks the server at url (the default URL when url is null; a given URL is used as it is,
// even an empty one) with a HEAD request through WebRequest, and returns the server's time
// plus eight hours, whether or not the query worked.
DateTime FetchNetworkTime(const Text* url = nullptr);

// The same with the HEAD request made by request.
DateTime FetchNetworkTime(const HeadRequest& request, const Text* url = nullptr);
