// One request of the time query's kind through an object kept from pass to pass, as the
// calibration loop makes it: a new object when none is kept, and none kept after a request
// that got no response, so that nothing of a failed exchange is left for the next pass.
#pragma once

#include "base/bytes.h"
#include "base/text.h"
#include "web/request_object.h"

constexpr int kMethodGet = 0;
constexpr int kMethodHead = 2;

// The status of a request by method to url through kept (0: no response), with the
// routine's time-out; body, when given, takes the response body.
int KeptObjectPass(RequestObject& kept, const Text& url, int method, Bytes* body = nullptr,
                   int timeoutSeconds = 0);
