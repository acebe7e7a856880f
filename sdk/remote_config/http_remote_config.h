#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/pollable.h"
#include "sdk/remote_config/remote_config.h"

namespace engine {
class HttpClient;
struct EngineContext;
}  // namespace engine

namespace sdk {

// Remote configuration read from the setting `remote_config_url`: an http(s) address
// answering a JSON object of keys to texts, or a file path (relative paths under the game's
// data root); empty means the bundled config/remote_config.json. An answer 429 throttles
// fetches until its Retry-After (60 s without one). Active values are kept in the data
// folder ("remote_config_active.json") for the next run.
class HttpRemoteConfig final : public RemoteConfig, public Pollable {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;

  // `wallClock` dates fetches and throttling (the system clock when empty).
  HttpRemoteConfig(engine::EngineContext& context, std::weak_ptr<Dispatcher> dispatcher,
                   WallClock wallClock = {});
  ~HttpRemoteConfig() override;

  ServiceTask<> SetDefaultsAsync(std::map<std::string, std::string> defaults) override;
  ServiceTask<> FetchAsync(std::chrono::seconds cacheExpiry) override;
  ServiceTask<bool> ActivateAsync() override;
  [[nodiscard]] std::vector<std::string> Keys() const override;
  [[nodiscard]] std::string GetString(std::string_view key) const override;
  [[nodiscard]] ConfigInfo Info() const override { return info_; }

  void Poll(double now) override;

 private:
  void FinishFetch(const std::optional<std::string>& body, const std::string& failure,
                   std::optional<double> retryAfterSeconds);
  [[nodiscard]] std::chrono::system_clock::time_point WallNow() const;
  void SaveActive() const;

  engine::EngineContext& context_;
  std::weak_ptr<Dispatcher> dispatcher_;
  WallClock wallClock_;
  std::unique_ptr<engine::HttpClient> ownHttp_;  // when the context has none
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> active_;
  std::optional<std::map<std::string, std::string>> fetched_;
  ConfigInfo info_;
  ServiceTask<> fetchTask_;
  bool isFetching_ = false;
  // Answers that arrive after this object is gone see it expired.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace sdk
