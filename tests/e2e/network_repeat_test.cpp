// Headless runs that fetch from the network, through the game binary: the same script, seed
// and answers give the same dumps, however long the answers take in real time.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "run_game.h"

namespace {

// Answers the remote configuration and one promoted game's video, each a little late.
class SlowServer {
 public:
  SlowServer() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    const std::string video = e2e::Slurp(std::filesystem::path(SPINSIGHT_FIXTURES) / "video" / "test_pattern.mp4");
    const std::string list = "7-" + Url("/v7.mp4") + "-" + Url("/game") + "-Seven";
    const std::string config = nlohmann::json{{"adduration", "45"}, {"ad_inhouse", list}}.dump();
    server_.Get("/config.json", [config](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      res.set_content(config, "application/json");
    });
    server_.Get("/v7.mp4", [video](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      res.set_content(video, "video/mp4");
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  SlowServer(const SlowServer&) = delete;
  SlowServer& operator=(const SlowServer&) = delete;
  ~SlowServer() {
    server_.stop();
    thread_.join();
  }
  [[nodiscard]] std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST(NetworkRepeat, TheSameScriptAgainstTheSameAnswersGivesTheSameDumpsFrameForFrame) {
  SlowServer server;
  std::string script;
  // Every frame of the first second, then every quarter second: long enough in real time for
  // the answers to land somewhere in it if the clock did not wait for them.
  for (int i = 0; i < 60; ++i) script += "wait 0.016\ndump\n";
  for (int i = 0; i < 100; ++i) script += "wait 0.25\ndump\n";
  const std::string options = "--pref FirstOpenKey=0 --setting remote_config_url=" + server.Url("/config.json");
  std::vector<std::vector<nlohmann::json>> runs;
  for (const char* name : {"net_first", "net_second"}) {
    const auto r = e2e::RunGame(e2e::FreshDataDir(name), script, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    runs.push_back(r.Dumps());
  }
  ASSERT_EQ(runs[0].size(), 160u);
  ASSERT_EQ(runs[1].size(), runs[0].size());
  for (std::size_t i = 0; i < runs[0].size(); ++i)
    ASSERT_EQ(runs[0][i], runs[1][i]) << "the runs part at frame " << runs[0][i]["frame"];

  const auto& last = runs[0].back();
  EXPECT_EQ(last["timerad"], 45.0) << "the fetched spacing is in use";
  EXPECT_TRUE(last["prefs"].contains("adsInfor0")) << "the promoted game's video was saved";
}

}  // namespace
