// A loopback server for the time queries' tests: "/fresh" answers 200 dated 1994-11-15
// 20:30:00 GMT, "/busy" answers 503 dated 1994-11-15 08:12:31 GMT.
#pragma once

#include "web/testing/test_http_server.h"

class DatedServer : public TestHttpServer {
 public:
  DatedServer() {
    Answer("/fresh", {.headers = {"Date: Tue, 15 Nov 1994 20:30:00 GMT", "Server: loopback"}});
    Answer("/busy", {.status = 503,
                     .reason = "Service Unavailable",
                     .headers = {"Date: Tue, 15 Nov 1994 08:12:31 GMT"}});
  }
};
