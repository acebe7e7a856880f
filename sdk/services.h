#pragma once
#include <nlohmann/json_fwd.hpp>
#include <memory>

namespace engine {
class Automation;
class Component;
class Node;
class Scene;
struct EngineContext;
}  // namespace engine

namespace sdk {

class AdNetwork;
class Analytics;
class DependencyCheck;
class Dispatcher;
class Messaging;
class RemoteConfig;
class Social;

// The outside services of one scene. Made on first use by Of(), kept by a hidden node of the
// scene ("SdkServices") whose every-frame hook runs them: pending loads and fetches advance,
// callbacks and task continuations are delivered, the push inbox is read. Settings come from
// the scene's EngineContext (see the implementations for their keys).
class Services {
 public:
  // Standalone, without a scene: the caller runs Update() each frame. Full-screen ads have no
  // on-screen form then (close them through the test network).
  explicit Services(engine::EngineContext& context, engine::Node* overlayParent = nullptr);
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;
  ~Services();

  // The services of the scene, made on the first call.
  [[nodiscard]] static Services& Of(engine::Scene& scene);
  [[nodiscard]] static Services& Of(const engine::Component& component);
  // Null when the scene has none yet.
  [[nodiscard]] static Services* Find(const engine::Scene& scene);
  // The sdk's part of automation runs: the "ads" dump field and the test network's controls.
  static void AddAutomation(engine::Automation& automation);
  [[nodiscard]] static nlohmann::json AutomationState(engine::Scene& scene);

  [[nodiscard]] AdNetwork& Ads() noexcept { return *ads_; }
  [[nodiscard]] Analytics& GetAnalytics() noexcept { return *analytics_; }
  [[nodiscard]] RemoteConfig& Config() noexcept { return *config_; }
  [[nodiscard]] Messaging& GetMessaging() noexcept { return *messaging_; }
  [[nodiscard]] Social& GetSocial() noexcept { return *social_; }
  [[nodiscard]] DependencyCheck& Dependencies() noexcept { return *dependencies_; }

  // Test doubles in place of the stand-ins.
  void SetAds(std::unique_ptr<AdNetwork> ads);
  void SetAnalytics(std::unique_ptr<Analytics> analytics);
  void SetConfig(std::unique_ptr<RemoteConfig> config);
  void SetMessaging(std::unique_ptr<Messaging> messaging);
  void SetSocial(std::unique_ptr<Social> social);
  void SetDependencies(std::unique_ptr<DependencyCheck> dependencies);

  // Where task continuations of these services are delivered.
  [[nodiscard]] const std::shared_ptr<Dispatcher>& GetDispatcher() const noexcept {
    return dispatcher_;
  }

  // One frame of every service.
  void Update();

 private:
  engine::EngineContext& context_;
  std::shared_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<AdNetwork> ads_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<RemoteConfig> config_;
  std::unique_ptr<Messaging> messaging_;
  std::unique_ptr<Social> social_;
  std::unique_ptr<DependencyCheck> dependencies_;
};

}  // namespace sdk
