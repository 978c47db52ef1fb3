// A HEAD request for tests of the time queries: it answers with fixed headers and remembers
// the URL it was given.
#pragma once

#include <string>

#include "app/network_time.h"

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
