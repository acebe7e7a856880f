/*
 * Feeds presses and releases at screen points through a small UI world and counts the clicks that
 * reach a button. ButtonFixture builds a canvas, a panel, a button with an image, and a label on
 * top, so tests can act on any level of that tree between the press and the release. A click needs
 * both halves of the tap to land on the button while it can be interacted with. ClickProbe and
 * ProbeKinds serve the one test that binds handlers from template text, where operations are found
 * by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/world/engine_kinds.h"
#include "ui_world.h"

namespace ui_test {

// A handler target for authored bindings.
class ClickProbe : public engine::Component {
  SPINSIGHT_KIND(ClickProbe, engine::Component)
 public:
  void OnPlay() { listCalls.push_back("play"); }
  void OnLevel(int level) { listCalls.push_back("level " + std::to_string(level)); }
  std::vector<std::string> listCalls;
};

// The strings are what a template's "op" entries are matched against, so they have to agree with
// the JSON in the test below. OnLevel takes the binding's "arg" as an int.
SPINSIGHT_REGISTER_KIND(ClickProbe) {
  kind.Operation("OnPlay", &ClickProbe::OnPlay).Operation("OnLevel", &ClickProbe::OnLevel);
}

// The engine's kinds and the probe.
std::shared_ptr<const engine::Kinds> ProbeKinds() {
  // Built on first use and then shared as const, so later callers get the same registry and the
  // kinds are registered once.
  static const std::shared_ptr<const engine::Kinds> kinds = [] {
    auto k = std::make_shared<engine::Kinds>();
    engine::RegisterEngineKinds(*k);
    SpinsightRegisterKind_ClickProbe(k->registry);
    return std::shared_ptr<const engine::Kinds>(std::move(k));
  }();
  return kinds;
}

}  // namespace ui_test

namespace {

using engine::Vec2;

// The button covers x 260 to 460 and y 590 to 690 around this centre point; kOff is well outside
// it.
constexpr Vec2 kOn{360, 640};
constexpr Vec2 kOff{100, 100};

// A 200 × 100 button in the middle of the screen with a label child, counting its clicks.
struct ButtonFixture {
  ButtonFixture() {
    canvas = world.AddCanvas();
    panel = canvas->GetNode()->CreateChild("Panel");
    node = ui_test::AddRect(panel, "Play", {.sizeDelta = {200, 100}});
    image = node->AddComponent<engine::Image>();
    button = node->AddComponent<engine::Button>();
    // Captures this, so the fixture has to stay where it was built while the button is alive.
    button->AddListener([this] { ++clicks; });
    label = ui_test::AddRect(node, "Label", {.sizeDelta = {150, 60}});
    label->AddComponent<engine::Text>()->text = "Play";
  }
  void Tap(Vec2 down, Vec2 up) {
    world.Press(down);
    world.Release(up);
  }

  ui_test::UiWorld world;
  // These pointers are borrowed from the scene inside world. They dangle once a test destroys the
  // node and the frame that frees it has run.
  engine::Canvas* canvas = nullptr;
  engine::Node* panel = nullptr;
  engine::Node* node = nullptr;
  engine::Node* label = nullptr;
  engine::Image* image = nullptr;
  engine::Button* button = nullptr;
  int clicks = 0;
};

struct TapCase {
  const char* name;
  Vec2 down, up;
  int clicks;
};

TEST(ButtonClick, AReleaseOverThePressedButtonClicksOnce) {
  // The label spans x 285 to 435 and y 610 to 670, so both points of its case hit the label and
  // not the bare button. The edge case presses one unit inside the lower left corner and releases
  // one unit inside the upper right.
  const TapCase cases[] = {
      {"press and release over it", kOn, kOn, 1},
      {"release elsewhere", kOn, kOff, 0},
      {"press elsewhere, release over it", kOff, kOn, 0},
      {"on its label (the press goes up to the button)", {360, 660}, {330, 630}, 1},
      {"near its edge, inside", {261, 591}, {459, 689}, 1},
  };
  for (const TapCase& c : cases) {
    // A new fixture for each case keeps clicks and pressed state from carrying over.
    ButtonFixture f;
    f.Tap(c.down, c.up);
    EXPECT_EQ(f.clicks, c.clicks) << c.name;
  }
}

TEST(ButtonClick, ATapWithinOneFrameClicks) {
  ButtonFixture f;
  // Both events are queued before the frame runs. Looking only at whether the pointer is down at
  // the end of the frame would miss this tap.
  f.world.input.InjectPress(kOn.x, kOn.y);
  f.world.input.InjectRelease(kOn.x, kOn.y);
  f.world.Frame();
  EXPECT_EQ(f.clicks, 1);
  // A second frame with no new input must not repeat the click.
  f.world.Frame();
  EXPECT_EQ(f.clicks, 1);
}

TEST(ButtonClick, NonInteractableButtonsDoNotClick) {
  struct Case {
    const char* name;
    void (*setup)(ButtonFixture&);
  };
  // Each setup changes one thing before the same tap on the button's centre. The cover is added to
  // the canvas after the panel, so it lies above the button and takes the press.
  const Case cases[] = {
      {"own flag off", [](ButtonFixture& f) { f.button->interactable = false; }},
      {"group above not interactable",
       [](ButtonFixture& f) { f.panel->AddComponent<engine::CanvasGroup>()->interactable = false; }},
      {"group above lets raycasts through",
       [](ButtonFixture& f) { f.panel->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false; }},
      {"covered by a later element",
       [](ButtonFixture& f) { ui_test::AddImage(f.canvas->GetNode(), "Cover", 300); }},
      {"scaled to zero", [](ButtonFixture& f) { f.node->SetLocalScale({0, 0, 0}); }},
      {"inactive", [](ButtonFixture& f) { f.node->SetActive(false); }},
  };
  for (const Case& c : cases) {
    ButtonFixture f;
    c.setup(f);
    f.Tap(kOn, kOn);
    EXPECT_EQ(f.clicks, 0) << c.name;
  }
}

TEST(ButtonClick, TurningInteractableOffWhileHeldCancelsTheClick) {
  ButtonFixture f;
  f.world.Press(kOn);
  // The press was accepted while the button was enabled, so this works only if the flag is looked
  // at again on release.
  f.button->interactable = false;
  f.world.Release(kOn);
  EXPECT_EQ(f.clicks, 0);
}

TEST(ButtonClick, TransitionTintsTheTargetGraphic) {
  ButtonFixture f;
  // One frame runs before the tint is read, as the flag change below also needs one to show.
  f.world.Frame();
  EXPECT_EQ(f.image->Tint(), f.button->normalColor);
  f.world.Press(kOn);
  EXPECT_TRUE(f.button->IsPressed());
  EXPECT_EQ(f.image->Tint(), f.button->pressedColor);
  // Released away from the button: it leaves the pressed colour without counting as a click.
  f.world.Release(kOff);
  EXPECT_EQ(f.image->Tint(), f.button->normalColor);
  f.button->interactable = false;
  f.world.Frame();
  EXPECT_EQ(f.image->Tint(), f.button->disabledColor);
  // The tint leaves the authored colour alone, so fades keep working.
  EXPECT_EQ(f.image->color, (engine::Color{1, 1, 1, 1}));
}

TEST(ButtonClick, AuthoredHandlersRunInOrderBeforeCodeListeners) {
  ui_test::UiWorld world(ui_test::ProbeKinds());
  engine::Canvas* canvas = world.AddCanvas();
  auto tpl = world.loader.ParseTemplateText(R"({
    "name": "Menu",
    "components": [{"kind": "ClickProbe"}],
    "children": [{
      "name": "Play",
      "components": [
        {"kind": "RectTransform", "sizeDelta": [200, 100]},
        {"kind": "Image", "color": [1, 0, 0, 1]},
        {"kind": "Button", "onClick": [
          {"target": "", "kind": "ClickProbe", "op": "OnLevel", "arg": 7},
          {"target": "", "kind": "ClickProbe", "op": "OnPlay"}]}
      ]
    }]
  })", "menu.json");
  ASSERT_TRUE(tpl);
  engine::Node* menu = world.loader.Instantiate(*tpl, canvas->GetNode());
  ASSERT_TRUE(menu);
  auto* probe = menu->GetComponent<ui_test::ClickProbe>();
  auto* button = menu->Find("Play")->GetComponent<engine::Button>();
  // Added after the template's handlers are in place. The expected list puts it last, behind both
  // authored calls in their JSON order.
  button->AddListener([probe] { probe->listCalls.push_back("code"); });
  world.Press(kOn);
  world.Release(kOn);
  EXPECT_EQ(probe->listCalls, (std::vector<std::string>{"level 7", "play", "code"}));
}

TEST(ButtonClick, DestroyingThePressedButtonIsSafe) {
  ButtonFixture f;
  f.world.Press(kOn);
  f.node->Destroy();
  // The frame completes the removal, so the release arrives when the pressed button no longer
  // exists.
  f.world.Frame();
  f.world.Release(kOn);
  EXPECT_EQ(f.clicks, 0);
}

TEST(ButtonClick, ATargetGraphicDestroyedFirstIsLeftAlone) {
  ButtonFixture f;
  // The graphic sits on a sibling node, not on the button's own, so it can be destroyed while the
  // button lives on.
  engine::Node* icon = ui_test::AddRect(f.panel, "Icon", {.sizeDelta = {50, 50}});
  f.button->targetGraphic = icon->AddComponent<engine::Image>();
  f.world.Frame();
  f.button->interactable = false;
  f.world.Frame();
  // Shows that the button really was driving this graphic, without which the rest of the test
  // would prove nothing.
  EXPECT_EQ(f.button->targetGraphic->Tint(), f.button->disabledColor);
  icon->Destroy();
  f.world.Frame();  // the icon is freed here
  // Turning the flag back on calls for a new tint just when the graphic is gone; the button has to
  // notice that and skip it.
  f.button->interactable = true;
  f.world.Frame();
  f.Tap(kOn, kOn);
  EXPECT_EQ(f.clicks, 1);
  // Also takes down the button after its graphic, so its clean-up meets the missing target too.
  f.node->Destroy();
  f.world.Frame();
}

}  // namespace
