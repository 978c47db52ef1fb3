// WebRequest through the libcurl request object where it goes beyond what Wine's object can
// show: proxies (a loopback server standing as one, and Debian's squid asking for Basic
// credentials), the environment's proxy, the time-out, the process's DNS cache and
// connection pool, and fresh settings for every object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "web/kept_request.h"
#include "web/testing/proxy_credential_cases.h"
#include "web/testing/resolver_namespace.h"
#include "web/testing/squid_proxy.h"
#include "web/testing/test_http_server.h"
#include "web/testing/test_printers.h"
#include "web/testing/tls_connection.h"
#include "web/web_request.h"

namespace {

using testing::Each;
using testing::EndsWith;

// The headers the routine gives the web site; none of them is the proxy's business.
const char* const kSiteHeaders[] = {"Accept", "Referer", "Accept-Language", "User-Agent", "Cookie"};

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

// For an https:// URL the proxy sees only the CONNECT that opens the tunnel: it carries the
// credentials, and nothing of what the routine meant for the site.
TEST(WebRequestLinux, ConnectCarriesTheCredentialsAndNothingElse) {
  for (const ProxyCredentialCase& c : kProxyCredentialCases) {
    SCOPED_TRACE(c.name);
    TestHttpServer proxy;
    Text address("127.0.0.1:" + std::to_string(proxy.Port()));
    Text cookies = "a=1";
    WebRequest("https://127.0.0.1:1/through", {.sentCookies = &cookies,
                                               .proxyAddress = &address,
                                               .timeoutSeconds = 5,
                                               .proxyUser = &c.user,
                                               .proxyPassword = &c.password,
                                               .proxyAuthMode = c.mode});
    auto atProxy = proxy.Requests();
    ASSERT_EQ(atProxy.size(), 1u);
    EXPECT_EQ(atProxy[0].method, "CONNECT");
    EXPECT_EQ(atProxy[0].target, "127.0.0.1:1");
    EXPECT_EQ(atProxy[0].Header("Proxy-Authorization"), c.want);
    for (const char* name : kSiteHeaders)
      EXPECT_FALSE(atProxy[0].HasHeader(name)) << name;
  }
}

// Debian's squid with Basic authentication before origins that keep their connections open,
// plain and TLS. The right credentials get through, for https:// through a tunnel; anything
// else gets the proxy's 407, also right after a tunnel opened with the right ones (which is
// never handed on). The origins never see the credentials, and do see the site's headers.
TEST(WebRequestLinux, ThroughSquidAskingForCredentials) {
  const ProxyAccount account{"field", "s3cret"};
  SquidProxy squid(account);
  ASSERT_TRUE(squid.Running());
  const Text address(squid.Address());
  struct Case {
    const char* name;
    Text user, password;
    std::optional<int> mode;
    int want;
  } cases[] = {
      {"right credentials", "field", "s3cret", std::nullopt, 200},
      {"mode 0 after them", "field", "s3cret", 0, 407},
      {"mode 1 given", "field", "s3cret", 1, 200},
      {"mode 2", "field", "s3cret", 2, 407},
      {"wrong password", "field", "wrong", std::nullopt, 407},
      {"empty user", "", "s3cret", std::nullopt, 407},
  };
  for (bool tls : {false, true}) {
    TestHttpServer origin({.connectionUse = ConnectionUse::kKeepOpen,
                           .makeConnection = tls ? TlsConnections() : ConnectionMaker()});
    std::size_t passed = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (tls ? "https: " : "http: ") << c.name);
      int status = 0;
      WebRequest(Text(origin.Url("/through")), {.statusCode = &status,
                                                .proxyAddress = &address,
                                                .timeoutSeconds = 10,
                                                .proxyUser = &c.user,
                                                .proxyPassword = &c.password,
                                                .proxyAuthMode = c.mode});
      EXPECT_EQ(status, c.want);
      if (c.want == 200) ++passed;
    }
    auto atOrigin = origin.Requests();
    EXPECT_EQ(atOrigin.size(), passed);
    for (const RecordedRequest& request : atOrigin) {
      EXPECT_FALSE(request.HasHeader("Proxy-Authorization"));
      EXPECT_TRUE(request.HasHeader("Referer"));
    }
  }
}

// A proxy that lets everyone through without asking still never passes the credentials on.
TEST(WebRequestLinux, ThroughAnOpenSquidTheCredentialsStayWithIt) {
  SquidProxy squid;
  ASSERT_TRUE(squid.Running());
  const Text address(squid.Address()), user("field"), password("s3cret");
  for (bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "https" : "http");
    TestHttpServer origin({.makeConnection = tls ? TlsConnections() : ConnectionMaker()});
    int status = 0;
    WebRequest(Text(origin.Url()), {.statusCode = &status,
                                    .proxyAddress = &address,
                                    .timeoutSeconds = 10,
                                    .proxyUser = &user,
                                    .proxyPassword = &password});
    EXPECT_EQ(status, 200);
    auto atOrigin = origin.Requests();
    ASSERT_EQ(atOrigin.size(), 1u);
    EXPECT_FALSE(atOrigin[0].HasHeader("Proxy-Authorization"));
  }
}

// With no proxy given, libcurl takes http_proxy and no_proxy from the environment, as the
// Windows object takes the machine's default proxy; the request object's direct setting
// leaves them aside.
TEST(WebRequestLinux, EnvironmentProxyWhenNoneIsGiven) {
  TestHttpServer origin, proxy;
  const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.Port());
  setenv("http_proxy", proxyUrl.c_str(), 1);
  int status = 0;
  WebRequest(Text(origin.Url("/a")), {.statusCode = &status});
  EXPECT_EQ(status, 200);
  RequestObject direct = CreateRequestObject();
  direct.SetProxy(kProxySettingDirect, Text());
  direct.Open("GET", Text(origin.Url("/b")), false);
  direct.Send(Text());
  EXPECT_EQ(direct.Status(), 200);
  setenv("no_proxy", "127.0.0.1", 1);
  WebRequest(Text(origin.Url("/c")), {.statusCode = &status});
  EXPECT_EQ(status, 200);
  unsetenv("no_proxy");
  unsetenv("http_proxy");
  auto atProxy = proxy.Requests(), atOrigin = origin.Requests();
  ASSERT_EQ(atProxy.size(), 1u);
  EXPECT_EQ(atProxy[0].target, origin.Url("/a"));
  ASSERT_EQ(atOrigin.size(), 2u);
  EXPECT_EQ(atOrigin[0].target, "/b");
  EXPECT_EQ(atOrigin[1].target, "/c");
}

// A redirect to another scheme is not followed: the call fails like an invalid URL and
// reads nothing, neither the local file nor from the server standing where an FTP one would.
TEST(WebRequestLinux, RedirectsOnlyToHttpAndHttps) {
  char directory[] = "/tmp/kestrival-redirect-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string file = std::string(directory) + "/local.txt";
  std::ofstream(file) << "local file contents";
  TestHttpServer server, elsewhere;
  server.Answer("/to-file",
                {.status = 302, .reason = "Found", .headers = {"Location: file://" + file}});
  server.Answer(
      "/to-ftp",
      {.status = 302,
       .reason = "Found",
       .headers = {"Location: ftp://127.0.0.1:" + std::to_string(elsewhere.Port()) + "/x"}});
  for (const char* path : {"/to-file", "/to-ftp"}) {
    SCOPED_TRACE(path);
    Text headers = "old";
    int status = 77;
    Bytes body =
        WebRequest(Text(server.Url(path)),
                   {.responseHeaders = &headers, .statusCode = &status, .timeoutSeconds = 5});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(body, Bytes());
    EXPECT_EQ(headers, Text());
  }
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(elsewhere.Connections(), 0);
  std::filesystem::remove_all(directory);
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

// The time query's passes, by name, in a namespace whose resolver is a dnsmasq of the test's
// own: the name is asked for once (A and AAAA) while the DNS cache lives, not on every pass.
TEST(WebRequestLinux, PassesAskTheResolverOnce) {
  constexpr int kPasses = 20;
  const std::string name = std::string("origin.") + kTestDomain;
  ResolverRun run = RunWithLoopbackResolver([&name] {
    TestHttpServer server;
    const Text url("http://" + name + ":" + std::to_string(server.Port()) + "/");
    std::string statuses;
    for (int i = 0; i < kPasses; ++i) {
      Text headers;
      int status = 0;
      WebRequest(url, {.method = kHeadMethod, .responseHeaders = &headers, .statusCode = &status});
      statuses += std::to_string(status) + " ";
    }
    return statuses;
  });
  ASSERT_EQ(run.failure, "");
  std::string allAnswered;
  for (int i = 0; i < kPasses; ++i)
    allAnswered += "200 ";
  EXPECT_EQ(run.output, allAnswered);
  EXPECT_GE(run.queries.size(), 1u);
  EXPECT_LE(run.queries.size(), 2u);
  EXPECT_THAT(run.queries, Each(EndsWith(" " + name)));
}

// Back-to-back HEAD passes share one connection, whether each makes an object of its own (the
// pool is the process's) or all go through one kept object.
TEST(WebRequestLinux, BackToBackPassesShareOneKeptConnection) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "one kept object" : "an object per pass");
    TestHttpServer server({.connectionUse = ConnectionUse::kKeepOpen});
    RequestObject kept;
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(RequestStatus(Text(server.Url()), {.method = kHeadMethod}, keep ? &kept : nullptr),
                200);
    EXPECT_EQ(server.Requests().size(), 10u);
    EXPECT_EQ(server.Connections(), 1);
  }
}

// A kept connection that the server has closed or resets is not trusted: every pass is
// answered all the same.
TEST(WebRequestLinux, EveryPassAnsweredWhateverTheServerDoesWithConnections) {
  for (ConnectionUse use : {ConnectionUse::kCloseAfterEachAnswer,
                            ConnectionUse::kDropAfterEachAnswer, ConnectionUse::kResetOnReuse}) {
    SCOPED_TRACE(static_cast<int>(use));
    TestHttpServer server({.connectionUse = use});
    for (int i = 0; i < 10; ++i) {
      int status = 0;
      WebRequest(Text(server.Url()), {.method = kHeadMethod, .statusCode = &status});
      EXPECT_EQ(status, 200);
    }
    EXPECT_EQ(server.Requests().size(), 10u);
  }
}

// A pass that timed out on the kept connection leaves it behind: the next pass does not read
// the late answer of the last on it, but its own on a new connection. (Wine's object applies
// no receive time-out, so this is seen here only.)
TEST(WebRequestLinux, FailedExchangeLeavesNoConnectionBehind) {
  TestHttpServer server({.connectionUse = ConnectionUse::kKeepOpen});
  server.Answer("/slow", {.body = "late", .delayMs = 2500});
  server.Answer("/fast", {.body = "fast"});
  RequestObject kept;
  EXPECT_EQ(RequestStatus(Text(server.Url("/fast")), {}, &kept), 200);
  EXPECT_EQ(RequestStatus(Text(server.Url("/slow")), {.timeoutSeconds = 1}, &kept), 0);
  Bytes body;
  EXPECT_EQ(RequestStatus(Text(server.Url("/fast")), {}, &kept, &body), 200);
  EXPECT_EQ(body, Bytes(std::string_view("fast")));
  EXPECT_EQ(server.Connections(), 2);
}

// Every call starts from its own settings: the headers, cookies, proxy and time-out of one
// reach no later request, though the connection to the site may be the same.
TEST(WebRequestLinux, NothingOfOneCallReachesTheNext) {
  TestHttpServer origin({.connectionUse = ConnectionUse::kKeepOpen}), proxy;
  origin.Answer("/later", {.body = "answered", .delayMs = 1500});
  Text cookies = "a=1", block = "X-Leak: 1", address("127.0.0.1:" + std::to_string(proxy.Port()));
  Text user = "u", password = "p";
  int status = 0;
  WebRequest(Text(origin.Url("/first")), {.sentCookies = &cookies,
                                          .requestHeaders = &block,
                                          .statusCode = &status,
                                          .proxyAddress = &address,
                                          .timeoutSeconds = 1,
                                          .proxyUser = &user,
                                          .proxyPassword = &password});
  EXPECT_EQ(status, 200);
  WebRequest(Text(origin.Url("/first")), {.sentCookies = &cookies, .requestHeaders = &block});
  // A time-out of one second, had it stayed, would end this call before its answer comes.
  Bytes body = WebRequest(Text(origin.Url("/later")), {.statusCode = &status});
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, Bytes(std::string_view("answered")));

  EXPECT_EQ(proxy.Requests().size(), 1u);
  auto atOrigin = origin.Requests();
  ASSERT_EQ(atOrigin.size(), 2u);
  EXPECT_EQ(atOrigin[0].Header("X-Leak"), "1");
  EXPECT_EQ(atOrigin[1].target, "/later");
  for (const char* name : {"X-Leak", "Cookie", "Proxy-Authorization"})
    EXPECT_FALSE(atOrigin[1].HasHeader(name)) << name;
}

}  // namespace
