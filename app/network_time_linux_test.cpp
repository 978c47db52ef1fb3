// The loop's query over the Linux request object. Under Wine 8 the same passes cannot show
// a kept connection: its request object never reads a HEAD response to its end, so the
// connection is never pooled (the web tests show the kept object with GET instead).
#include <gtest/gtest.h>

#include "app/network_time.h"
#include "web/testing/test_http_server.h"

namespace {

TEST(QueryNetworkTimeOverHttp, TheLoopsPassesKeepOneConnection) {
  TestHttpServer server({.connectionUse = ConnectionUse::kKeepOpen});
  server.Answer("/", {.headers = {"Date: Tue, 15 Nov 1994 08:12:31 GMT"}});
  const Text url(server.Url("/"));
  HeadRequest request = KeptHeadRequest();
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(QueryNetworkTime(request, url).serverSecond,
              ServerSecond(std::chrono::seconds(784887151)))
        << "pass " << i;
  EXPECT_EQ(server.Requests().size(), 50u);
  EXPECT_EQ(server.Connections(), 1);
}

}  // namespace
