/*
 * Carries the game's requests to ads, analytics, cross-promotion and web links. Ad requests go
 * through ShowAds and are only logged when it has no instance. Reward handlers and the load and
 * hint events are queued, then run when Update() drains the two queues. The registrations at the
 * end expose the interstitial positions and the parameterless operations by text name.
 */
#include "services/bridge.h"

#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "sdk/ads/ad_network.h"
#include "sdk/analytics/analytics.h"
#include "sdk/services.h"
#include "services/qu_crossinstall.h"
#include "services/show_ads.h"

namespace spinsight {

// The first bridge on a thread stays the instance; a later one destroys its whole node, not just
// this component.
void Bridge::Created() {
  if (instance && instance != this) {
    GetNode()->Destroy();
    return;
  }
  instance = this;
}

// The check matters for a rejected duplicate: its destruction must not clear the pointer to the
// bridge still in use.
void Bridge::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

void Bridge::Update() {
  // Drained first, so an analytics event queued by one of these actions still goes out in the same
  // frame.
  ExecuteOnMainThread.Drain();
  QueueAnalyticsLogEvent.Drain();
}

// Only 0 to 9 are padded: 7 gives "07", 12 gives "12" and -3 stays "-3".
std::string Bridge::LevelText(int lv) {
  return lv >= 0 && lv < 10 ? "0" + std::to_string(lv) : std::to_string(lv);
}

// Uses Find() so that merely asking does not create the scene's services; without them the answer
// is false.
bool Bridge::IsFullScreenAdShowing(engine::Scene& scene) {
  sdk::Services* services = sdk::Services::Find(scene);
  return services && services->Ads().IsShowingFullScreen();
}

// A 1920 by 1080 reference gives 1920 / 1280 = 1.5, and 1080 by 1920 gives 1080 / 720 = 1.5. A
// square one counts as portrait. Sizes of zero or less give 1, which also avoids dividing by zero.
float Bridge::ContainerScale(float referenceWidth, float referenceHeight) {
  if (referenceWidth <= 0 || referenceHeight <= 0) return 1;
  return referenceWidth / referenceHeight > 1 ? referenceWidth / 1280.0f
                                              : referenceWidth / 720.0f;
}

// An empty callback becomes an empty handler list. Without a ShowAds instance neither callback is
// kept or run.
void Bridge::ShowReward(Callback<> e, Callback<> closedEarly) {
  Context().log->Info("ShowReward");
  // The pay-out is queued, never run inside the ad network's callback.
  auto queued = [](Callback<> action) {
    engine::HandlerList event;
    if (action)
      event.Add([action] {
        // The instance is looked up when the ad event fires, not captured beforehand, so a bridge
        // destroyed while the video plays is not touched. If no bridge exists by then, the action
        // is dropped.
        if (instance) instance->ExecuteOnMainThread.Enqueue([action] { action(); });
      });
    return event;
  };
  if (ShowAds* ads = ShowAds::Instance()) ads->ShowAd(queued(e), queued(closedEarly));
}

// The position only goes into the log; the ad request is the same as in the overload without it.
void Bridge::ShowInterstitial(InterstitialPosition showAtPosition) {
  Context().log->Info("ShowInterstitial: " + std::string(InterstitialPositionName(showAtPosition)));
  if (ShowAds* ads = ShowAds::Instance()) ads->ShowInterstitial();
}

void Bridge::ShowInterstitial() {
  Context().log->Info("ShowInterstitial");
  if (ShowAds* ads = ShowAds::Instance()) ads->ShowInterstitial();
}

void Bridge::ShowBanner() {
  Context().log->Info("Show Banner");
  if (ShowAds* ads = ShowAds::Instance()) ads->ShowBanner();
}

void Bridge::HideBanner() {
  Context().log->Info("Hide Banner");
  if (ShowAds* ads = ShowAds::Instance()) ads->HideBanner();
}

void Bridge::SendEventLoadLevel(int lv) {
  const std::string level = LevelText(lv);
  Context().log->Info("Load Level " + level);
  // Capturing `this` works because the queue is a member of this bridge, so a waiting action
  // cannot outlive it. The level text is copied for the later drain.
  QueueAnalyticsLogEvent.Enqueue([this, level] {
    sdk::Services::Of(*this).GetAnalytics().LogEvent("LevelLoaded_" + level);
    Context().log->Info("Sent Event Load Level: " + level);
  });
}

void Bridge::SendEventWatchHintLevel(int lv) {
  const std::string level = LevelText(lv);
  Context().log->Info("Watch Hint " + level);
  QueueAnalyticsLogEvent.Enqueue(
      [this, level] { sdk::Services::Of(*this).GetAnalytics().LogEvent("Hint_" + level); });
}

// Completing or failing a level is written to the log only; no analytics event is queued for
// either.
void Bridge::SendEventCompleteLevel(int lv) { Context().log->Info("Complete " + LevelText(lv)); }

void Bridge::SendEventFailLevel(int lv) { Context().log->Info("Fail " + LevelText(lv)); }

void Bridge::ShowCrossAds(engine::Node* container, float delayShow) {
  Context().log->Info("ShowCrossAds");
  if (!container) return;
  // Remains 1 when the container has no canvas, or its scaler is absent or not in the
  // ScaleWithScreenSize mode.
  float scale = 1;
  if (const engine::Canvas* canvas = engine::Canvas::Of(container))
    if (const auto* scaler = canvas->GetNode()->GetComponent<engine::CanvasScaler>();
        scaler && scaler->scaleMode == engine::CanvasScaler::ScaleMode::ScaleWithScreenSize)
      scale = ContainerScale(scaler->referenceResolution.x, scaler->referenceResolution.y);
  container->SetLocalScale({scale, scale, scale});
  if (auto* image = container->GetComponent<engine::Image>()) {
    // Hidden now, gone at the end of the frame.
    image->enabled = false;
    container->DestroyComponent(image);
  }
  if (QUcrossinstall::instance) QUcrossinstall::instance->ShowCrossAds(container, delayShow);
}

// The container is not needed, since hiding goes to the single QUcrossinstall instance.
void Bridge::HideCrossAds(engine::Node* /*container*/) {
  if (QUcrossinstall::instance) QUcrossinstall::instance->HideAds();
}

// The setting takes precedence, and the fallback address is used when it is not set.
void Bridge::OpenLink(std::string_view settingKey, std::string_view fallback) {
  std::string url(fallback);
  url = Context().settings->GetString(settingKey, fallback);
  Context().links->Open(url, Context().log);
}

void Bridge::OpenRate() {
  OpenLink("Bridge.rateUrl", "https://store.example.com/details?id=com.spinsight.game");
}
void Bridge::OpenInstagram() {
  OpenLink("Bridge.instagramUrl", "https://photos.example.com/spinsight.games");
}
void Bridge::Youtube() { OpenLink("Bridge.youtubeUrl", "https://video.example.com/@spinsight.games"); }
void Bridge::Twitter() { OpenLink("Bridge.twitterUrl", "https://micro.example.com/spinsight_games"); }
void Bridge::OpenSocialPage() {
  OpenLink("Bridge.socialPageUrl", "https://social.example.com/spinsight.games");
}
void Bridge::MoreGame() { OpenLink("Bridge.moreGameUrl", "https://www.example.com/spinsight/policy"); }

SPINSIGHT_REGISTER_ENUM(InterstitialPosition, {"LoadLevel", InterstitialPosition::LoadLevel},
                        {"NextButtonClick", InterstitialPosition::NextButtonClick},
                        {"ReplayButtonClick", InterstitialPosition::ReplayButtonClick},
                        {"ShowWin", InterstitialPosition::ShowWin},
                        {"ShowLose", InterstitialPosition::ShowLose},
                        {"BackButtonClick", InterstitialPosition::BackButtonClick});

SPINSIGHT_REGISTER_KIND(Bridge) {
  // The cast selects the overload without parameters; the bare name would be ambiguous because
  // ShowInterstitial is overloaded.
  kind.Operation("ShowInterstitial", static_cast<void (Bridge::*)()>(&Bridge::ShowInterstitial))
      .Operation("ShowBanner", &Bridge::ShowBanner)
      .Operation("HideBanner", &Bridge::HideBanner)
      .Operation("OpenRate", &Bridge::OpenRate)
      .Operation("OpenInstagram", &Bridge::OpenInstagram)
      .Operation("Youtube", &Bridge::Youtube)
      .Operation("Twitter", &Bridge::Twitter)
      .Operation("OpenSocialPage", &Bridge::OpenSocialPage)
      .Operation("MoreGame", &Bridge::MoreGame);
}

}  // namespace spinsight
