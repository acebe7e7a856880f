#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "sdk/ads/ad_network.h"

namespace engine {
class Font;
class Node;
class Text;
struct EngineContext;
}  // namespace engine

namespace sdk {

// The drawn test ads: canvases under one parent node, above everything of the game. The
// full-screen ad has a close button "AdCloseButton" and a tap area "AdClickButton"; the
// debugger's close button is "DebuggerCloseButton". The banner takes no touches.
class AdOverlay {
 public:
  // Nothing is drawn without a parent.
  AdOverlay(engine::EngineContext& context, engine::Node* parent);

  void ShowFullScreen(AdFormat format, std::function<void()> onClose,
                      std::function<void()> onClick);
  void SetCountdown(const std::string& text);
  void HideFullScreen();

  void ShowBanner(engine::Color background, BannerPosition position, const std::string& label);
  void HideBanner();

  void ShowDebugger(std::function<void()> onClose);
  void SetDebuggerText(const std::string& text);
  void HideDebugger();

 private:
  [[nodiscard]] engine::Node* MakeCanvas(const std::string& name, int sortingOrder);
  static void Remove(engine::Node*& node);

  engine::EngineContext& context_;
  engine::Node* parent_;
  std::shared_ptr<engine::Font> font_;
  engine::Node* fullScreen_ = nullptr;
  engine::Text* countdown_ = nullptr;
  engine::Node* banner_ = nullptr;
  engine::Node* debugger_ = nullptr;
  engine::Text* debuggerText_ = nullptr;
};

}  // namespace sdk
