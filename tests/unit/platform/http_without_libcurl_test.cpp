// Without libcurl the game goes on: one log line says so, and every request fails saying why.
// Runs as its own test (platform_without_libcurl), which points SPINSIGHT_LIBRARY_DIR at a
// folder that does not exist: the library is loaded once a process, so not beside the others.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/http_client.h"
#include "http_test_server.h"
#include "test_folder.h"

namespace {

TEST(HttpWithoutLibcurl, OneLineSaysSoAndEveryRequestFailsWithTheReason) {
  if (!std::getenv("SPINSIGHT_LIBRARY_DIR")) GTEST_SKIP() << "runs as platform_without_libcurl";
  LoopbackServer server;
  server.Routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("hello there", "text/plain");
  });
  server.Start();
  CapturedLog captured;
  engine::HttpClient client(&captured.log);
  EXPECT_TRUE(captured.errors.empty()) << "nothing is loaded before the first request";

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    int calls = 0;
    auto request = client.Get(server.Url("/hello"), [&](const engine::HttpResponse&) { ++calls; });
    EXPECT_EQ(calls, 0) << "the handler ran inside Get()";
    ASSERT_TRUE(PollUntilDone(client, request));
    EXPECT_EQ(calls, 1);
    const auto& r = request.Response();
    EXPECT_EQ(r.error, engine::HttpError::Network);
    EXPECT_NE(r.errorText.find("libcurl.so.4"), std::string::npos) << r.errorText;
    EXPECT_TRUE(r.body.empty());
  }
  EXPECT_EQ(client.ActiveCount(), 0u);
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_NE(captured.errors[0].find("libcurl.so.4"), std::string::npos) << captured.errors[0];
  EXPECT_NE(captured.errors[0].find("no network"), std::string::npos) << captured.errors[0];
}

}  // namespace
