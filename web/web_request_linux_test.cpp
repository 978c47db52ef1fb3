// WebRequest through the libcurl request object where it goes beyond what Wine's object can
// show: the proxy setting routes the request, and the time-out ends an exchange.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "web/testing/proxy_credential_cases.h"
#include "web/testing/test_http_server.h"
#include "web/testing/test_printers.h"
#include "web/web_request.h"

namespace {

// A second loopback server stands as the proxy: a plain http:// request goes to it whole,
// naming the full URL, with the credentials the call gives.
TEST(WebRequestLinux, ProxiedRequestNamesTheWholeUrl) {
  for (const ProxyCredentialCase& c : kProxyCredentialCases) {
    SCOPED_TRACE(c.name);
    TestHttpServer origin, proxy;
    Text address("127.0.0.1:" + std::to_string(proxy.Port()));
    Text url(origin.Url("/through"));
    int status = 0;
    WebRequest(url, {.statusCode = &status,
                     .proxyAddress = &address,
                     .proxyUser = &c.user,
                     .proxyPassword = &c.password,
                     .proxyAuthMode = c.mode});
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(origin.Requests().empty());
    auto atProxy = proxy.Requests();
    ASSERT_EQ(atProxy.size(), 1u);
    EXPECT_EQ(atProxy[0].target, url.str());
    EXPECT_EQ(atProxy[0].Header("Proxy-Authorization"), c.want);
  }
}

// The server takes the request and never answers: the one-second time-out ends the call with
// no response (without it the call would wait as long as the server holds on, and ctest's
// time-out would end the test).
TEST(WebRequestLinux, TimeOutAgainstASilentServer) {
  TestHttpServer server;
  server.Answer("/", {.silent = true});
  Text headers = "old";
  int status = 77;
  Bytes body =
      WebRequest(Text(server.Url()),
                 {.responseHeaders = &headers, .statusCode = &status, .timeoutSeconds = 1});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(body, Bytes());
  EXPECT_EQ(headers, Text());
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
