#pragma once
#include <string>
#include <nlohmann/json_fwd.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/time/task.h"
#include "events/callback.h"

namespace engine {
class Image;
class Node;
class Sprite;
class Text;
}  // namespace engine

namespace spinsight {

class CrossAdsEvent;
class GamePlay;
class ListLevel;
class LosePopup;
class Notice;
class WinPopup;

// The scene's interface hub: the main menu and its settings group, the full-screen fade of
// every screen change, the dim layer behind popups, and the way to the bar, the popups and
// the level list. It also picks the first screen: straight into play on the very first
// launch, the level list when the last level is the one to resume, else the menu.
class UIController : public engine::Component {
  SPINSIGHT_KIND(UIController, engine::Component)
 public:
  static inline thread_local UIController* instance = nullptr;
  // For automation dumps: the screen in front ("ad", "rate", "win", …), and the interface state.
  [[nodiscard]] static std::string AutomationScreen(engine::Scene& scene);
  [[nodiscard]] static nlohmann::json AutomationState(engine::Scene& scene);
  // How the game fits the screen's shape (scaler match, bar, camera, play area).
  [[nodiscard]] static nlohmann::json AutomationLayout(engine::Scene& scene);

  static constexpr float kFadeScreenTime = 0.45f;
  static constexpr float kPanelAlpha = 190.0f / 255.0f;
  static constexpr float kPanelLoadingAlpha = 150.0f / 255.0f;
  static constexpr float kSettingLockTime = 0.5f;
  static constexpr float kCrossAdsDelay = 0.5f;

  ListLevel* listLevel = nullptr;
  WinPopup* winPopup = nullptr;
  LosePopup* losePopup = nullptr;
  engine::Node* hintObj = nullptr;
  engine::Image* panelPopup = nullptr;
  engine::Node* menuObj = nullptr;
  engine::Image* fadeScreen = nullptr;
  CrossAdsEvent* crossAds = nullptr;
  GamePlay* gamePlay = nullptr;
  Notice* notice = nullptr;
  // The main menu's total of the best stars of every level.
  engine::Text* starTotalText = nullptr;
  // Each carries authored tweens tagged "Out" (expand) and "In" (collapse).
  std::vector<engine::Node*> listSettingButton;
  engine::Image* musicImage = nullptr;
  std::shared_ptr<engine::Sprite> musicEnableSprite;
  std::shared_ptr<engine::Sprite> musicDisableSprite;
  engine::Image* soundImage = nullptr;
  std::shared_ptr<engine::Sprite> soundEnableSprite;
  std::shared_ptr<engine::Sprite> soundDisableSprite;
  bool settingGroupShowing = false;
  bool isPlaySettingAnim = false;

  // --- bound to the menu's buttons
  void OnPlayButtonClick();
  void OnClickSelectLevel();
  void OnSettingButtonClick();
  void OnMusicButtonClick();
  void OnSoundButtonClick();
  // The next language, shown at once and kept for the next launch.
  void OnLanguageButtonClick();

  // Covers the screen in 0.45 s, runs `callback` under full cover, then uncovers in 0.45 s.
  // No guard: each call runs its own fade and its own callback.
  void StartFadeScreen(Callback<> callback);
  // A short line over whatever screen is up (Notice), by its string-table key.
  void ShowNotice(const std::string& key);
  void EndFadeScreen();
  void BackToMain();
  // Writes the total of the best stars into the menu; done whenever the menu shows.
  void UpdateStarTotal();
  void HideMainMenu();
  void FadeInPanel();
  void FadeOutPanel();
  void FadeInPanelForLoading();
  // Collapses the settings group at once, even in the middle of its animation.
  void ResetZoomSetting();

 protected:
  void Created() override;
  void Start() override;
  void OnDestroyed() override;

 private:
  void ZoomInSetting();
  void ZoomOutSetting();
  void UpdateMusicState();
  void UpdateSoundState();
  void UnlockSettingLater();
  // Rises from alpha 0 (whatever the image showed) to `target` over `time`.
  engine::Task FadeIn(float target, engine::Image* image, float time, Callback<> callback);
  // Falls from the current alpha towards 0 over `time`; the completion hides the layer.
  engine::Task FadeOut(engine::Image* image, float time, Callback<> onComplete);
};

}  // namespace spinsight
