// The loop's network time query through the real web request routine, against a loopback
// server.
#include <gtest/gtest.h>

#include "app/network_time.h"
#include "app/testing/dated_server.h"
#include "web/testing/test_http_server.h"

namespace {

TEST(QueryNetworkTimeOverHttp, SendsHeadAndReadsTheDateHeaderWhateverTheStatus) {
  DatedServer server;
  HeadRequest request = KeptHeadRequest();
  TimeQueryOutcome fresh = QueryNetworkTime(request, Text(server.Url("/fresh")));
  EXPECT_EQ(fresh.serverSecond, ServerSecond(std::chrono::seconds(784931400)));
  EXPECT_EQ(fresh.statusCode, 200);
  TimeQueryOutcome busy = QueryNetworkTime(request, Text(server.Url("/busy")));
  EXPECT_EQ(busy.serverSecond, ServerSecond(std::chrono::seconds(784887151)));
  EXPECT_EQ(busy.statusCode, 503);
  std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.method, "HEAD");
    EXPECT_EQ(request.target.rfind("/", 0), 0u);
  }
}

TEST(QueryNetworkTimeOverHttp, NoResponseTellsNoTime) {
  std::string url;
  {
    TestHttpServer closed;  // a port that nothing listens on once it is gone
    url = closed.Url("/");
  }
  TimeQueryOutcome outcome = QueryNetworkTime(KeptHeadRequest(), Text(url));
  EXPECT_FALSE(outcome.serverSecond);
  EXPECT_EQ(outcome.statusCode, 0);
}

}  // namespace
