// The proxy credentials a web request is given, and the Proxy-Authorization value that they
// send: the cases shared by the tests that look for that value wherever the request arrives.
#pragma once

#include <optional>

#include "base/text.h"

struct ProxyCredentialCase {
  const char* name;
  Text user, password;
  std::optional<int> mode;  // proxyAuthMode; nullopt leaves it out
  const char* want;         // the Proxy-Authorization value, "" for none
};

inline const ProxyCredentialCase kProxyCredentialCases[] = {
    {"user and password", "u", "p", std::nullopt, "Basic dTpw"},
    {"mode 1 given", "user", "pass word", 1, "Basic dXNlcjpwYXNzIHdvcmQ="},
    {"empty password", "u", "", std::nullopt, "Basic dTo="},
    {"empty user", "", "p", std::nullopt, ""},
    {"mode 0", "u", "p", 0, ""},
    {"mode 2", "u", "p", 2, ""},
};
