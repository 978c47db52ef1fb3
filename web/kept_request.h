// WebRequest through a request object kept from one request to the next, as the time query
// asks again and again: the kept object keeps its connection to the server (WinHTTP pools per
// object; libcurl's pool is the process's), and nothing else passes between requests.
#pragma once

#include "base/bytes.h"
#include "base/text.h"
#include "web/request_object.h"
#include "web/web_request.h"

// WebRequest(url, options) on kept, made first when it holds none. After a request that got
// no response (status 0: refused, reset, timed out) kept is cleared, so that the next request
// makes a new object and cannot read what a failed exchange left on its connection.
// options.requestObject is ignored.
Bytes KeptWebRequest(RequestObject& kept, const Text& url, WebRequestOptions options = {});

// The status of one request (0: no response), its body discarded unless body is given:
// through kept when given (KeptWebRequest), else on a new object. options.statusCode and
// options.requestObject are ignored.
int RequestStatus(const Text& url, WebRequestOptions options, RequestObject* kept = nullptr,
                  Bytes* body = nullptr);
