#pragma once
#include <string>
#include <string_view>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "events/callback.h"
#include "services/action_queue.h"
#include "services/interstitial_position.h"

namespace engine {
class Node;
class Scene;
}

namespace spinsight {

// The one way from game code to the outside: rewarded videos, interstitials and the banner
// (through ShowAds), level analytics events, the cross-promotion panel (through
// QUcrossinstall) and the fixed web links (settings "Bridge.*Url").
class Bridge : public engine::Component {
  SPINSIGHT_KIND(Bridge, engine::Component)
 public:
  static inline thread_local Bridge* instance = nullptr;

  // Deferred game-side work, above all a rewarded video's pay-out.
  ActionQueue ExecuteOnMainThread;
  ActionQueue QueueAnalyticsLogEvent;

  // `e` runs, from a later drain of this bridge's queues, once the viewer earned the reward;
  // never when no video was ready or it was closed early. `closedEarly` runs, the same way,
  // when a shown video is closed without its reward.
  void ShowReward(Callback<> e, Callback<> closedEarly = {});
  void ShowInterstitial(InterstitialPosition showAtPosition);
  void ShowInterstitial();
  void ShowBanner();
  void HideBanner();

  void SendEventLoadLevel(int lv);
  void SendEventWatchHintLevel(int lv);
  void SendEventCompleteLevel(int lv);
  void SendEventFailLevel(int lv);

  // Fits `container` to its canvas's reference resolution, then shows the panel in it.
  void ShowCrossAds(engine::Node* container, float delayShow);
  void HideCrossAds(engine::Node* container);

  void OpenRate();
  void OpenInstagram();
  void Youtube();
  void Twitter();
  void OpenSocialPage();
  void MoreGame();

  // Two digits below 10 ("07"), plain decimal otherwise.
  [[nodiscard]] static std::string LevelText(int lv);
  // The container scale for a canvas reference resolution: width / 1280 for a landscape
  // reference, width / 720 otherwise.
  [[nodiscard]] static float ContainerScale(float referenceWidth, float referenceHeight);
  // Whether a full-screen ad covers the game in `scene` (the interface asks here, never the
  // ad network itself).
  [[nodiscard]] static bool IsFullScreenAdShowing(engine::Scene& scene);

 protected:
  void Created() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  void OpenLink(std::string_view settingKey, std::string_view fallback);
};

}  // namespace spinsight
