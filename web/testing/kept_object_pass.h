// One request of the time query's kind through an object kept from pass to pass, for tests:
// its status alone.
#pragma once

#include "base/bytes.h"
#include "base/text.h"
#include "web/request_object.h"

// The status of a request by method to url through kept (0: no response), with the
// routine's time-out; body, when given, takes the response body.
int KeptObjectPass(RequestObject& kept, const Text& url, int method, Bytes* body = nullptr,
                   int timeoutSeconds = 0);
