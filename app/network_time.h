// The calibration loop's network time query: a HEAD request to a web server, whose Date:
// header names the server's second.
#pragma once

#include <functional>
#include <optional>

#include "base/text.h"
#include "time/instants.h"

// The web site asked when no URL is given: a large public site, reachable over plain HTTP
// where the program is used (UTC+8), that puts a Date: header on every response.
inline constexpr char kDefaultTimeUrl[] = "http://www.baidu.com/";

// What one request told: whether a response came at all, and the server's second when its
// Date: header can be trusted to name one (TrustedHttpDate).
struct TimeQueryOutcome {
  int statusCode = 0;  // 0: the request got no response
  std::optional<ServerSecond> serverSecond;
};

// One HEAD request to url: fills responseHeaders with the response's header lines joined
// by CR LF (empty without a response) and returns the status code, 0 without a response.
using HeadRequest = std::function<int(const Text& url, Text& responseHeaders)>;

// HEAD requests through WebRequest on one request object kept from call to call, so that the
// connection to the server is kept too (KeptWebRequest): the calibration loop's.
HeadRequest KeptHeadRequest();

// The Date: header's value in a response's header lines: exact, case-sensitive markers, so
// the blank after the colon stays in the text; empty without such a line.
Text DateHeaderText(const Text& headers);

// Asks the server at url with one HEAD request made by request.
TimeQueryOutcome QueryNetworkTime(const HeadRequest& request, const Text& url = kDefaultTimeUrl);
