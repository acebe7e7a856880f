/*
 * Runs the HTTP remote config from fetch to activation against a loopback server, files and the
 * bundled data. A fetch sets its values aside, its continuation arrives while frames run, and
 * ActivateAsync then puts the values in force and saves them for the next run. The fixture holds
 * the server's answer, a request counter and a wall clock moved by hand, so throttling and cache
 * age are tested without waiting. A source that fails has to leave the earlier values in force.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/remote_config/http_remote_config.h"
#include "sdk_test_support.h"
#include "unit/platform/http_test_server.h"

namespace {

using namespace std::chrono_literals;
using sdk::FetchFailureReason;
using sdk::LastFetchStatus;

class RemoteConfigFetch : public StandaloneServices {
 protected:
  void SetUp() override {
    // The handler runs on a server thread, hence the atomic flag and counter. The body and
    // retryAfter are plain strings, so tests change them only while no fetch is under way.
    server.Routes().Get("/config.json", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      if (isThrottling) {
        res.status = 429;
        res.set_header("Retry-After", retryAfter);
        return;
      }
      res.set_content(body, "application/json");
    });
    server.Start();
    settings.Set("remote_config_url", server.Url("/config.json"));
  }

  // The wall clock is a callback that reads wallNow, so moving wallNow changes the time an
  // existing config sees. A second call stands for another launch: the new object shares the
  // context and with it the data folder.
  std::unique_ptr<sdk::HttpRemoteConfig> Make() {
    return std::make_unique<sdk::HttpRemoteConfig>(context, Get().GetDispatcher(),
                                                   [this] { return wallNow; });
  }
  // Fetches and runs frames until the fetch's continuation has run.
  sdk::ServiceTask<> FetchAndWait(sdk::RemoteConfig& config, std::chrono::seconds expiry = 0s) {
    auto task = config.FetchAsync(expiry);
    bool isContinued = false;
    task.ContinueWithOnMainThread([&](const sdk::ServiceTask<>&) { isContinued = true; });
    // Even a fetch that is answered from the cache or refused by throttling must not continue
    // inside the call; the continuation waits for a frame.
    EXPECT_FALSE(isContinued);
    // The limit uses the real steady clock, not wallNow, because the answer takes real time to
    // arrive. After 20 seconds the loop ends and the expectation below fails, so a lost
    // continuation cannot hang the run.
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!isContinued && std::chrono::steady_clock::now() < giveUp) {
      Frame();
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(isContinued);
    return task;
  }

  LoopbackServer server;
  std::string body = R"({"ad_inhouse": "[]", "adduration": "45", "zeta": 3})";
  std::atomic<bool> isThrottling = false;
  std::string retryAfter = "120";
  std::atomic<int> requests = 0;
  // A fixed start, moved only by the tests, makes the expected times exact sums.
  std::chrono::system_clock::time_point wallNow = std::chrono::system_clock::from_time_t(1'900'000'000);
};

TEST_F(RemoteConfigFetch, FetchedValuesCountOnlyOnceActivated) {
  auto config = Make();
  (void)config->SetDefaultsAsync({{"adduration", ""}, {"beta", "b"}});
  auto task = FetchAndWait(*config);
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(config->Info().fetchTime, wallNow);
  // The fetch has succeeded, yet the default still answers until the activation below.
  EXPECT_EQ(config->GetString("adduration"), "");

  auto activate = config->ActivateAsync();
  // The result can be read at once, with no frame in between. True means that new values took
  // effect, so the repeated call further down gives false.
  EXPECT_TRUE(activate.Result());
  EXPECT_EQ(config->GetString("adduration"), "45");
  // The server sends zeta as the JSON number 3, and it is read back as text.
  EXPECT_EQ(config->GetString("zeta"), "3");
  EXPECT_EQ(config->GetString("beta"), "b");
  // The keys are sorted and merged from both sources: beta exists only as a default, ad_inhouse
  // and zeta only in the answer.
  EXPECT_EQ(config->Keys(), (std::vector<std::string>{"ad_inhouse", "adduration", "beta", "zeta"}));
  EXPECT_FALSE(config->ActivateAsync().Result()) << "nothing new to activate";

  // The active values are there for the next run.
  auto nextRun = Make();
  // This object was given no defaults and made no fetch, so 45 can only come from what the
  // activation saved.
  EXPECT_EQ(nextRun->GetString("adduration"), "45");
}

TEST_F(RemoteConfigFetch, A429ThrottlesUntilItsRetryAfter) {
  isThrottling = true;
  auto config = Make();
  auto task = FetchAndWait(*config);
  EXPECT_TRUE(task.IsFaulted());
  ASSERT_EQ(task.Errors().size(), 1u);
  EXPECT_TRUE(task.Errors()[0].isServiceError);
  const auto info = config->Info();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
  EXPECT_EQ(info.throttledEndTime, wallNow + 120s);
  EXPECT_EQ(requests, 1);

  isThrottling = false;
  // After 119 of the 120 seconds the fetch still fails, although the server would now answer. One
  // second later wallNow equals the end time, and that moment already counts as free.
  wallNow += 119s;
  EXPECT_TRUE(FetchAndWait(*config).IsFaulted());
  EXPECT_EQ(requests, 1) << "a throttled fetch must not reach the server";
  wallNow += 1s;
  EXPECT_TRUE(FetchAndWait(*config).IsCompletedSuccessfully());
  EXPECT_EQ(requests, 2);
}

TEST_F(RemoteConfigFetch, AnyRetryAfterThrottlesForADayAtMost) {
  isThrottling = true;
  // One header is a number of seconds far beyond a day, the other an HTTP date; both are cut to 24
  // hours. Each gets its own config, since the first one would still be throttled.
  for (const char* header : {"99999999999999", "Fri, 31 Dec 9999 23:59:59 GMT"}) {
    retryAfter = header;
    auto config = Make();
    EXPECT_TRUE(FetchAndWait(*config).IsFaulted());
    EXPECT_EQ(config->Info().throttledEndTime, wallNow + 24h) << header;
  }
}

TEST_F(RemoteConfigFetch, ACacheYoungerThanItsExpiryIsNotFetchedAgain) {
  auto config = Make();
  FetchAndWait(*config, 60s);
  // At an age of 59 seconds against an expiry of 60 the cache answers and the counter stays at 1.
  // An expiry of 0 accepts no cached answer, so the last fetch raises it to 2.
  wallNow += 59s;
  EXPECT_TRUE(FetchAndWait(*config, 60s).IsCompletedSuccessfully());
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(FetchAndWait(*config, 0s).IsCompletedSuccessfully());
  EXPECT_EQ(requests, 2);
}

struct BadSource {
  const char* label;
  std::string url;  // empty: the test server's answer `body`
  std::string body;
};

TEST_F(RemoteConfigFetch, AnUnusableSourceIsAFailureWithAnError) {
  // The oversized body is valid JSON with 2 << 20, or 2097152, filler characters, so nothing but
  // its size can make it fail.
  const BadSource cases[] = {
      {"not an object", "", "[1, 2]"},
      {"not JSON", "", "adduration=45"},
      {"over the size cap", "", R"({"adduration": "45", "pad": ")" + std::string(2 << 20, 'x') + R"("})"},
      {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x.json", ""},
      {"missing file", "config/none.json", ""},
      {"other scheme", "ftp://127.0.0.1/x.json", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The address stays set for the following rows, so the rows served by the test server have to
    // come before the first one that brings its own address.
    if (!c.url.empty()) settings.Set("remote_config_url", c.url);
    body = c.body;
    auto config = Make();
    EXPECT_TRUE(FetchAndWait(*config).IsFaulted());
    EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(config->Info().lastFetchFailureReason, FetchFailureReason::Error);
    // Activating after a failed fetch is no error in itself; the task completes and the values
    // stay as they were.
    EXPECT_TRUE(config->ActivateAsync().IsCompletedSuccessfully());
    EXPECT_EQ(config->GetString("adduration"), "");
  }
}

// Writes all openers, then all closers: depth 3 with brackets gives [[[]]]. With an object opener
// the innermost key has no value, so such text is not valid JSON, and the depth has to be noticed
// before the parser reaches the middle.
std::string Nested(int depth, const std::string& open, const std::string& close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// Answers an attacker (or a broken server) may send: each is refused as a whole, from the
// server and from a file alike, and the game keeps its defaults.
struct HostileAnswer {
  const char* label;
  std::string body;
  // Text that the logged error must contain, so a refusal for some other reason does not pass.
  const char* why;
};

std::vector<HostileAnswer> HostileAnswers() {
  // A good adduration comes first in each body. If part of a refused answer were kept, 30 would
  // show up after activation. The row with 64 arrays is one too deep because the outer object
  // counts as a level, which makes 65.
  const std::string head = R"({"adduration": "30", "x": )";
  return {
      {"100000 nested arrays", head + Nested(100000, "[", "]") + "}", "nested deeper than"},
      {"60000 nested objects", head + Nested(60000, R"({"a": )", "}") + "}", "nested deeper than"},
      {"one level past the limit", R"({"adduration": "30", "x": )" + Nested(64, "[", "]") + "}",
       "nested deeper than 64"},
      {"a number past double range", R"({"adduration": "30", "x": 1e400})", "out of range"},
      {"a negative number past double range", R"({"adduration": "30", "x": -1e400})",
       "out of range"},
  };
}

TEST_F(RemoteConfigFetch, HostileAnswersAreRefusedFromTheServerAndFromAFile) {
  for (const bool isFile : {false, true}) {
    for (const auto& c : HostileAnswers()) {
      SCOPED_TRACE(std::string(c.label) + (isFile ? " (file)" : " (server)"));
      // The largest body, 60000 objects at seven characters each, has about 420000 characters. The
      // size cap therefore cannot be what refuses it.
      ASSERT_LT(c.body.size(), std::size_t{1} << 20) << "under the size cap";
      if (isFile) {
        const auto file = folder / "answer.json";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the fetch reads it.
        std::ofstream(file, std::ios::binary) << c.body;
        settings.Set("remote_config_url", file.string());
      } else {
        settings.Set("remote_config_url", server.Url("/config.json"));
        body = c.body;
      }
      // All cases write to the same capture; clearing it makes the count of one below belong to
      // this case alone.
      captured.errors.clear();
      auto config = Make();
      EXPECT_TRUE(FetchAndWait(*config).IsFaulted());
      EXPECT_EQ(config->Info().lastFetchFailureReason, FetchFailureReason::Error);
      ASSERT_EQ(captured.errors.size(), 1u);
      EXPECT_NE(captured.errors[0].find(c.why), std::string::npos) << captured.errors[0];
      (void)config->ActivateAsync();
      EXPECT_EQ(config->GetString("adduration"), "");
    }
  }
}

TEST_F(RemoteConfigFetch, AValueNestedToTheLimitIsKeptAsItsText) {
  // The outer object is one level, so the value may nest one less than the limit.
  const std::string value = Nested(63, "[", "]");
  body = R"({"adduration": "45", "x": )" + value + "}";
  auto config = Make();
  EXPECT_TRUE(FetchAndWait(*config).IsCompletedSuccessfully());
  (void)config->ActivateAsync();
  EXPECT_EQ(config->GetString("adduration"), "45");
  EXPECT_EQ(config->GetString("x"), value);
}

TEST_F(RemoteConfigFetch, ASavedConfigurationNestedTooDeepIsDroppedAtLaunch) {
  // Written before the first call to Make, because the saved values are read when the services and
  // the config are built.
  ASSERT_TRUE(dataFolder.WriteFile("remote_config_active.json",
                                   R"({"adduration": "30", "x": )" + Nested(100000, "[", "]") + "}"));
  auto config = Make();  // the default service reads the file too
  EXPECT_EQ(config->GetString("adduration"), "");
  ASSERT_FALSE(captured.errors.empty());
  for (const auto& line : captured.errors)
    EXPECT_EQ(line, "remote config: the saved values are unreadable and were dropped");
}

TEST_F(RemoteConfigFetch, WithoutAnAddressTheBundledFileIsTheSource) {
  settings.Set("remote_config_url", "");
  auto config = Make();
  EXPECT_TRUE(FetchAndWait(*config).IsCompletedSuccessfully());
  (void)config->ActivateAsync();
  // The value tells the sources apart: the bundled file gives 30, while the server's body would
  // have given 45.
  EXPECT_EQ(config->GetString("adduration"), "30");
  EXPECT_EQ(requests, 0);
}

TEST_F(RemoteConfigFetch, TheDefaultServiceFetchesThroughTheFrameLoop) {
  // Takes the config that the services own instead of one from Make. It reports Pending until its
  // first fetch has ended.
  auto& config = Get().Config();
  EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Pending);
  FetchAndWait(config);
  EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Success);
}

}  // namespace
