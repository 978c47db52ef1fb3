// The network time as a DateTime, for callers that want the server's time moved into the
// UTC+8 zone: FetchNetworkTime. The calibration loop asks QueryNetworkTime instead.
#pragma once

#include "app/network_time.h"
#include "toolkit/date_time.h"

// FetchNetworkTime's answer is the server's UTC time moved into the UTC+8 zone: this many
// hours later.
inline constexpr int kQueryZoneOffsetHours = 8;

// The HEAD request through WebRequest, on a new request object.
int WebHeadRequest(const Text& url, Text& responseHeaders);

// Asks the server at url (the default URL when url is null; a given URL is used as it is,
// even an empty one) with a HEAD request through WebRequest, and returns the server's time
// plus eight hours, whether or not the query worked.
DateTime FetchNetworkTime(const Text* url = nullptr);

// The same with the HEAD request made by request.
DateTime FetchNetworkTime(const HeadRequest& request, const Text* url = nullptr);
