/*
 * Builds the test ads' screens out of UI nodes: a full-screen ad, a banner and a debugger page,
 * each on a canvas of its own under the given parent. Each Show call removes its predecessor,
 * gives up if there is no parent, builds the whole tree detached and attaches it last, keeping
 * plain pointers to the root and to any label that changes later. The buttons only run the
 * caller's handlers, so closing a screen takes a call to the matching Hide. The text setters do
 * nothing while their label does not exist.
 */
#include "sdk/ads/ad_overlay.h"

#include "engine/assets/resource_loader.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sdk {

namespace {

// The gaps between these orders set the layering: the banner has the lowest, the full-screen ad
// the next and the debugger the highest.
constexpr int kBannerOrder = 29000;
constexpr int kFullScreenOrder = 30000;
constexpr int kDebuggerOrder = 31000;
constexpr const char* kFont = "fonts/Quicksand-Bold.ttf";

// Filled by position in brace lists below, so the order of the fields matters. Anchors are
// fractions of the parent. Where they coincide, size is the real size; where they span the parent,
// it is added to the parent's size, so a width of -40 leaves 20 free on each side.
struct Place {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 position{};
  engine::Vec2 size{100, 100};
};

const Place kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

// The parent owns the new node; the returned pointer is only for adding components and children.
engine::Node* AddRect(engine::Node& parent, std::string name, const Place& place) {
  auto node = std::make_unique<engine::Node>(std::move(name));
  auto* rect = node->AddComponent<engine::RectTransform>();
  rect->anchorMin = place.anchorMin;
  rect->anchorMax = place.anchorMax;
  rect->pivot = place.pivot;
  rect->sizeDelta = place.size;
  rect->SetAnchoredPosition(place.position);
  return parent.AddChild(std::move(node));
}

engine::Image* AddImage(engine::Node& node, engine::Color color, bool isRaycastTarget) {
  auto* image = node.AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = isRaycastTarget;
  return image;
}

engine::Text* AddText(engine::Node& node, const std::shared_ptr<engine::Font>& font,
                      std::string text, int size, engine::TextAlignment alignment,
                      engine::Color color = {1, 1, 1, 1}) {
  auto* label = node.AddComponent<engine::Text>();
  label->font = font;
  label->text = std::move(text);
  label->fontSize = size;
  label->alignment = alignment;
  label->color = color;
  // Labels sit on top of buttons, so they must not take the press meant for the button beneath.
  label->raycastTarget = false;
  return label;
}

engine::Node* AddButton(engine::Node& parent, std::string name, const Place& place,
                        engine::Color color, std::function<void()> onClick) {
  engine::Node* node = AddRect(parent, std::move(name), place);
  // The image is the button's press surface as well as its colour, so it has to be a raycast
  // target.
  AddImage(*node, color, true);
  auto* button = node->AddComponent<engine::Button>();
  button->AddListener(std::move(onClick));
  return node;
}

std::string Headline(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "Test Interstitial";
    case AdFormat::Rewarded: return "Test Rewarded Video";
    case AdFormat::AppOpen: return "Test App Open Ad";
    case AdFormat::Banner: return "Test Banner";
  }
  // Reached only by a value outside the enum; the switch has no default, which lets compilers warn
  // when a new format is not handled.
  return "Test Ad";
}

engine::Color Accent(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return {0.20f, 0.45f, 0.85f, 1};
    case AdFormat::Rewarded: return {0.90f, 0.55f, 0.15f, 1};
    case AdFormat::AppOpen: return {0.25f, 0.70f, 0.45f, 1};
    case AdFormat::Banner: return {0.5f, 0.5f, 0.5f, 1};
  }
  return {0.5f, 0.5f, 0.5f, 1};
}

}  // namespace

AdOverlay::AdOverlay(engine::EngineContext& context, engine::Node* parent)
    : context_(context), parent_(parent) {}

// Returns a root that belongs to the caller, who must wrap it in a unique_ptr. The font is loaded
// with the first canvas and then shared; if that fails, font_ stays null, the message is dropped
// and the next canvas tries again.
engine::Node* AdOverlay::MakeCanvas(const std::string& name, int sortingOrder) {
  if (!font_ && context_.resources) {
    std::string ignored;
    font_ = std::static_pointer_cast<engine::Font>(
        context_.resources->LoadErased(typeid(engine::Font), kFont, &ignored));
  }
  auto node = std::make_unique<engine::Node>(name);
  node->SetLayer("UI");
  auto* canvas = node->AddComponent<engine::Canvas>();
  canvas->sortingOrder = sortingOrder;
  auto* scaler = node->AddComponent<engine::CanvasScaler>();
  // The sizes in this file are in units of this 720 by 1280 layout, not in screen pixels.
  scaler->referenceResolution = {720, 1280};
  scaler->matchWidthOrHeight = 0.5f;
  // Built whole before it joins the scene, so every component starts with its fields set.
  return node.release();
}

// Takes the pointer by reference to clear the member itself, which makes a second Hide harmless.
// Switching the node off first hides it whenever Destroy takes effect.
void AdOverlay::Remove(engine::Node*& node) {
  if (!node) return;
  node->SetActive(false);
  node->Destroy();
  node = nullptr;
}

void AdOverlay::ShowFullScreen(AdFormat format, std::function<void()> onClose,
                               std::function<void()> onClick) {
  HideFullScreen();
  if (!parent_) return;
  std::unique_ptr<engine::Node> root(MakeCanvas("AdOverlay", kFullScreenOrder));
  engine::Node* background = AddRect(*root, "AdBackground", kFill);
  // Opaque, filling the canvas and a raycast target, so presses beside the panel land here.
  AddImage(*background, {0.07f, 0.08f, 0.11f, 1}, true);

  engine::Node* panel = AddButton(*root, "AdClickButton",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {600, 760}},
                                  Accent(format), std::move(onClick));
  // Title and note split the panel at half its height: each is 600 - 40 = 560 wide and 760 / 2 =
  // 380 high.
  engine::Node* title = AddRect(*panel, "AdTitle", {{0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0}});
  AddText(*title, font_, Headline(format), 56, engine::TextAlignment::MiddleCenter);
  engine::Node* note = AddRect(*panel, "AdNote", {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-40, 0}});
  AddText(*note, font_, "House test ad\nTap to learn more", 34, engine::TextAlignment::MiddleCenter);

  countdown_ = nullptr;
  // Only a rewarded ad has a countdown label; for the other formats countdown_ stays null and
  // SetCountdown has no effect.
  if (format == AdFormat::Rewarded) {
    engine::Node* count = AddRect(*root, "AdCountdown",
                                  {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 90}, {600, 80}});
    countdown_ = AddText(*count, font_, "", 40, engine::TextAlignment::MiddleCenter);
  }
  engine::Node* close = AddButton(*root, "AdCloseButton",
                                  {{1, 1}, {1, 1}, {1, 1}, {-24, -24}, {96, 96}},
                                  {0.95f, 0.95f, 0.95f, 0.9f}, std::move(onClose));
  engine::Node* mark = AddRect(*close, "Label", kFill);
  AddText(*mark, font_, "X", 52, engine::TextAlignment::MiddleCenter, {0.1f, 0.1f, 0.1f, 1});

  fullScreen_ = parent_->AddChild(std::move(root));
}

void AdOverlay::SetCountdown(const std::string& text) {
  if (countdown_) countdown_->text = text;
}

void AdOverlay::HideFullScreen() {
  // The label goes away with the tree, so its pointer is cleared along with it.
  countdown_ = nullptr;
  Remove(fullScreen_);
}

void AdOverlay::ShowBanner(engine::Color background, BannerPosition position,
                           const std::string& label) {
  HideBanner();
  if (!parent_) return;
  std::unique_ptr<engine::Node> root(MakeCanvas("AdBanner", kBannerOrder));
  // A banner keeps its height with the screen's, as the game's bar does on any screen not
  // taller than 9:16, so a wide window's bar still clears it.
  root->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;
  const bool isTop = position == BannerPosition::TopCenter;
  // Serves as both anchor and pivot, so the 112-high bar lies flush with its edge and extends
  // inwards, at the top or at the bottom.
  const float edge = isTop ? 1.0f : 0.0f;
  engine::Node* bar = AddRect(*root, "Banner", {{0, edge}, {1, edge}, {0.5f, edge}, {0, 0}, {0, 112}});
  // Neither the bar nor the creative is a raycast target, so the banner takes no presses. The
  // creative is 100 high, which leaves 6 units of background above and below it.
  AddImage(*bar, background, false);
  engine::Node* creative =
      AddRect(*bar, "Creative", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, 100}});
  AddImage(*creative, Accent(AdFormat::Interstitial), false);
  engine::Node* text = AddRect(*creative, "Label", kFill);
  AddText(*text, font_, label, 32, engine::TextAlignment::MiddleCenter);
  banner_ = parent_->AddChild(std::move(root));
}

void AdOverlay::HideBanner() { Remove(banner_); }

void AdOverlay::ShowDebugger(std::function<void()> onClose) {
  HideDebugger();
  if (!parent_) return;
  std::unique_ptr<engine::Node> root(MakeCanvas("MediationDebugger", kDebuggerOrder));
  engine::Node* background = AddRect(*root, "Background", kFill);
  AddImage(*background, {0, 0, 0, 0.85f}, true);
  // Stretched, less 200 in height and moved down 40, the text starts 140 below the top and ends 60
  // above the bottom. The close button ends at 24 + 96 = 120, so the two do not overlap.
  engine::Node* body = AddRect(*root, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -40}, {-60, -200}});
  debuggerText_ = AddText(*body, font_, "", 28, engine::TextAlignment::TopLeft);
  engine::Node* close = AddButton(*root, "DebuggerCloseButton",
                                  {{1, 1}, {1, 1}, {1, 1}, {-24, -24}, {96, 96}},
                                  {0.95f, 0.95f, 0.95f, 0.9f}, std::move(onClose));
  engine::Node* mark = AddRect(*close, "Label", kFill);
  AddText(*mark, font_, "X", 52, engine::TextAlignment::MiddleCenter, {0.1f, 0.1f, 0.1f, 1});
  debugger_ = parent_->AddChild(std::move(root));
}

void AdOverlay::SetDebuggerText(const std::string& text) {
  if (debuggerText_) debuggerText_->text = text;
}

void AdOverlay::HideDebugger() {
  debuggerText_ = nullptr;
  Remove(debugger_);
}

}  // namespace sdk
