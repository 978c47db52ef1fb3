// The network time query: a HEAD request to a web server, whose Date: header gives the
// server's UTC time, returned moved into the UTC+8 zone (eight hours later).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/date_time.h"
#include "base/text.h"

// The web site asked when no URL is given: a large public site, reachable over plain HTTP
// where the program is used (UTC+8), that puts a Date: header on every response.
inline constexpr char kDefaultTimeUrl[] = "http://www.baidu.com/";

// The query's answer is the server's UTC time moved into the UTC+8 zone: this many hours
// later.
inline constexpr int kQueryZoneOffsetHours = 8;

// What the caller learns beside the time: whether a response came at all and, when its Date:
// header told the time, the server's second in seconds since 1970-01-01 00:00:00 UTC. It told
// the time when the text is an HTTP date (CheckHttpDate) and the platform's conversion, whose
// value the query returns, read that same second: neither alone can be trusted.
struct TimeQueryOutcome {
  int statusCode = 0;  // 0: the request got no response
  std::optional<int64_t> serverSecond;
};

// One HEAD request to url: fills responseHeaders with the response's header lines joined
// by CR LF (empty without a response) and returns the status code, 0 without a response.
using HeadRequest = std::function<int(const Text& url, Text& responseHeaders)>;

// Asks the server at url (the default URL when url is null; a given URL is used as it is,
// even an empty one) with a HEAD request through WebRequest. Returns the server's time plus
// eight hours whether or not the query worked; outcome, when given, tells which.
DateTime FetchNetworkTime(const Text* url = nullptr, TimeQueryOutcome* outcome = nullptr);

// The same query with the HEAD request made by request.
DateTime FetchNetworkTime(const HeadRequest& request, const Text* url = nullptr,
                          TimeQueryOutcome* outcome = nullptr);
