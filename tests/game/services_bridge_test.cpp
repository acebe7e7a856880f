// The service bridge: level texts and their analytics events, the deferral of sends to the
// next frame, and how a cross-promotion container is fitted to its canvas.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "sdk/analytics/analytics.h"
#include "services/bridge.h"
#include "services_world.h"

namespace services_test {
namespace {

using spinsight::Bridge;

// A world with one Bridge and no frame run yet, so whatever a test queues stays pending until the
// test calls Frame itself.
struct BridgeRig {
  BridgeRig() { bridge = world.Add<Bridge>("Bridge"); }
  [[nodiscard]] std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    // Asks for events without naming one, so an unexpected extra event also shows up in the
    // comparisons.
    for (const auto& e : world.Services().GetAnalytics().Events()) names.push_back(e.name);
    return names;
  }
  ServicesWorld world;
  Bridge* bridge = nullptr;
};

TEST(ServiceBridge, LevelEventsUseTwoDigitLevelTexts) {
  struct Case {
    int level;
    bool isHint;
    const char* event;
    const char* line;
  };
  // Levels 9 and 10 sit on either side of the padding: 9 becomes "09", while 10 stays as it is.
  const Case cases[] = {
      {9, false, "LevelLoaded_09", "Load Level 09"},
      {10, false, "LevelLoaded_10", "Load Level 10"},
      {30, false, "LevelLoaded_30", "Load Level 30"},
      {7, true, "Hint_07", "Watch Hint 07"},
      {12, true, "Hint_12", "Watch Hint 12"},
  };
  for (const Case& c : cases) {
    BridgeRig rig;
    c.isHint ? rig.bridge->SendEventWatchHintLevel(c.level) : rig.bridge->SendEventLoadLevel(c.level);
    EXPECT_TRUE(rig.world.HasLine(c.line)) << c.line;
    EXPECT_TRUE(rig.EventNames().empty()) << "sent at the next frame, not at once";
    rig.world.Frame();
    EXPECT_EQ(rig.EventNames(), std::vector<std::string>{c.event});
    // Only the load path logs this line, so a hint case such as level 7 expects it to be missing.
    EXPECT_EQ(rig.world.HasLine("Sent Event Load Level: " + Bridge::LevelText(c.level)), !c.isHint);
  }
}

TEST(ServiceBridge, TwoLoadsBeforeAFrameAreSentTogetherInOrder) {
  BridgeRig rig;
  rig.bridge->SendEventLoadLevel(3);
  rig.bridge->SendEventLoadLevel(4);
  // Both sends are still queued at this point; this single frame has to drain them all, first in,
  // first out.
  rig.world.Frame();
  EXPECT_EQ(rig.EventNames(), (std::vector<std::string>{"LevelLoaded_03", "LevelLoaded_04"}));
}

TEST(ServiceBridge, WinAndLossAreOnlyLogged) {
  BridgeRig rig;
  rig.bridge->SendEventCompleteLevel(5);
  rig.bridge->SendEventFailLevel(5);
  // A deferred send would go out in the first frame, so an empty event list after two shows that
  // nothing was queued.
  rig.world.Frames(2);
  EXPECT_TRUE(rig.world.HasLine("Complete 05"));
  EXPECT_TRUE(rig.world.HasLine("Fail 05"));
  EXPECT_TRUE(rig.EventNames().empty());
}

TEST(ServiceBridge, ContainerScaleFollowsTheCanvasReference) {
  struct Case {
    engine::Vec2 reference;
    bool isScaledWithScreen;
    float scale;
  };
  // Each scaled case expects the shorter reference side divided by 720: 1080 / 720 = 1.5 in either
  // orientation, and 1000 / 720 is about 1.389. With a constant pixel size the reference is
  // ignored, so 1080 x 1920 gives 1 there instead of 1.5.
  const Case cases[] = {
      {{720, 1280}, true, 1.0f},   {{1080, 1920}, true, 1.5f},        {{1920, 1080}, true, 1.5f},
      {{1000, 1000}, true, 1000.0f / 720.0f}, {{1080, 1920}, false, 1.0f},
  };
  for (const Case& c : cases) {
    BridgeRig rig;
    engine::Node* canvasNode = rig.world.scene->Root()->CreateChild("Canvas");
    auto* scaler = canvasNode->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = c.reference;
    if (!c.isScaledWithScreen) scaler->scaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    canvasNode->AddComponent<engine::Canvas>();
    engine::Node* container = canvasNode->CreateChild("Container");
    container->AddComponent<engine::RectTransform>();
    container->AddComponent<engine::Image>();

    rig.bridge->ShowCrossAds(container, 0.5f);
    // Read before any frame has run, so the scale has to be set within the call itself; the
    // image's removal is checked only after a frame.
    EXPECT_FLOAT_EQ(container->LocalScale().x, c.scale) << c.reference.x << " x " << c.reference.y;
    EXPECT_FLOAT_EQ(container->LocalScale().y, c.scale);
    rig.world.Frame();
    EXPECT_EQ(container->GetComponent<engine::Image>(), nullptr) << "the placeholder image goes";
  }
}

TEST(ServiceBridge, AContainerOutsideACanvasKeepsScaleOne) {
  BridgeRig rig;
  engine::Node* container = rig.world.scene->Root()->CreateChild("Loose");
  // Starting from 3 shows that the call sets the scale to 1 and does not merely leave it alone.
  container->SetLocalScale({3, 3, 3});
  rig.bridge->ShowCrossAds(container, 0);
  EXPECT_FLOAT_EQ(container->LocalScale().x, 1.0f);
  EXPECT_TRUE(rig.world.HasLine("ShowCrossAds"));
}

TEST(ServiceBridge, ASecondBridgeRemovesItself) {
  BridgeRig rig;
  Bridge* second = rig.world.Add<Bridge>("Bridge2");
  // The removal is checked after a frame. The whole node has to go, not just the component, so
  // second is not used from here on.
  rig.world.Frame();
  EXPECT_EQ(Bridge::instance, rig.bridge);
  EXPECT_EQ(rig.world.scene->Find("Bridge2"), nullptr);
  (void)second;
}

TEST(ServiceBridge, LinksGoToTheLinkOpener) {
  BridgeRig rig;
  rig.bridge->OpenRate();
  rig.bridge->MoreGame();
  const auto history = rig.world.context.links->History();
  ASSERT_EQ(history.size(), 2u);
  // The history keeps the order of the calls, and the expected addresses are read from the same
  // settings, so changing a setting does not break the test.
  EXPECT_EQ(history[0], rig.world.settings.GetString("Bridge.rateUrl"));
  EXPECT_EQ(history[1], rig.world.settings.GetString("Bridge.moreGameUrl"));
}

}  // namespace
}  // namespace services_test
