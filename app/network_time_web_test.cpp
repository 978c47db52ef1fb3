// The network time query through the real web request routine, against a loopback server.
#include <gtest/gtest.h>

#include "app/network_time.h"
#include "time/testing/date_time_fields.h"
#include "web/testing/test_http_server.h"

namespace {

TEST(FetchNetworkTimeOverHttp, SendsHeadAndReadsTheDateHeader) {
  TestHttpServer server;
  server.Answer("/", {.headers = {"Date: Tue, 15 Nov 1994 20:30:00 GMT", "Server: loopback"}});
  const Text url(server.Url("/"));
  EXPECT_EQ(FieldsOf(FetchNetworkTime(&url)), Fields(1994, 11, 16, 4, 30, 0));
  TimeQueryOutcome outcome = QueryNetworkTime(WebHeadRequest, url);
  EXPECT_EQ(outcome.serverSecond, 784931400);  // 1994-11-15 20:30:00 UTC
  EXPECT_EQ(outcome.statusCode, 200);
  EXPECT_LE(outcome.sent, outcome.answered);
  std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.method, "HEAD");
    EXPECT_EQ(request.target, "/");
  }
}

TEST(FetchNetworkTimeOverHttp, AnErrorStatusStillGivesItsDate) {
  TestHttpServer server;
  server.Answer("/", {.status = 503,
                      .reason = "Service Unavailable",
                      .headers = {"Date: Tue, 15 Nov 1994 08:12:31 GMT"}});
  const Text url(server.Url("/"));
  EXPECT_EQ(FieldsOf(FetchNetworkTime(&url)), Fields(1994, 11, 15, 16, 12, 31));
  TimeQueryOutcome outcome = QueryNetworkTime(WebHeadRequest, url);
  EXPECT_EQ(outcome.serverSecond, 784887151);  // 1994-11-15 08:12:31 UTC
  EXPECT_EQ(outcome.statusCode, 503);
}

TEST(FetchNetworkTimeOverHttp, NoResponseIsNotValid) {
  std::string url;
  {
    TestHttpServer closed;  // a port that nothing listens on once it is gone
    url = closed.Url("/");
  }
  const Text target(url);
  TimeQueryOutcome outcome = QueryNetworkTime(WebHeadRequest, target);
  EXPECT_FALSE(outcome.serverSecond);
  EXPECT_EQ(outcome.statusCode, 0);
}

}  // namespace
