// FetchNetworkTime through the real web request routine, against a loopback server.
#include <gtest/gtest.h>

#include "app/testing/dated_server.h"
#include "toolkit/fetch_network_time.h"
#include "toolkit/testing/date_time_fields.h"

namespace {

// Both answers come back eight hours after the server's date, with the busy path's date still
// used. The server then records exactly two requests, each with the HEAD method.
TEST(FetchNetworkTimeOverHttp, SendsHeadAndReadsTheDateHeaderWhateverTheStatus) {
  DatedServer server;
  const Text fresh(server.Url("/fresh")), busy(server.Url("/busy"));
  EXPECT_EQ(FieldsOf(FetchNetworkTime(&fresh)), Fields(1994, 11, 16, 4, 30, 0));
  EXPECT_EQ(FieldsOf(FetchNetworkTime(&busy)), Fields(1994, 11, 15, 16, 12, 31));
  std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const RecordedRequest& request : requests)
    EXPECT_EQ(request.method, "HEAD");
}

}  // namespace
