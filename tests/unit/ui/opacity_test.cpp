/*
 * Checks how canvas groups pass opacity and input flags to the nodes below them, and how fades
 * reach what is drawn. Static CanvasGroup queries start at a node and combine the groups found on
 * it and its ancestors, stopping at the canvas. The last test writes alpha through the shared
 * AlphaTarget interface and follows it into an image's draw colour.
 */
#include <gtest/gtest.h>

#include "engine/time/alpha_target.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "ui_world.h"

namespace {

// The queried node's own group takes part as well: Popup yields 0.8 × 0.5 = 0.4, while Leaf, two
// levels further down, yields 0.2 until Content's group is disabled.
TEST(Opacity, GroupAlphasMultiplyDownTheTree) {
  ui_test::UiWorld world;
  engine::Canvas* canvas = world.AddCanvas();
  canvas->GetNode()->AddComponent<engine::CanvasGroup>()->alpha = 0.8f;
  engine::Node* popup = canvas->GetNode()->CreateChild("Popup");
  auto* popupGroup = popup->AddComponent<engine::CanvasGroup>();
  popupGroup->alpha = 0.5f;
  engine::Node* content = popup->CreateChild("Content");
  auto* contentGroup = content->AddComponent<engine::CanvasGroup>();
  contentGroup->alpha = 0.5f;
  engine::Node* leaf = ui_test::AddImage(content, "Leaf");

  EXPECT_FLOAT_EQ(engine::CanvasGroup::AlphaOf(leaf), 0.8f * 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(engine::CanvasGroup::AlphaOf(popup), 0.8f * 0.5f);
  contentGroup->enabled = false;  // a disabled group counts for nothing
  EXPECT_FLOAT_EQ(engine::CanvasGroup::AlphaOf(leaf), 0.8f * 0.5f);
  // One zero on the way up hides the whole branch, whatever the other factors are.
  popupGroup->alpha = 0;
  EXPECT_FLOAT_EQ(engine::CanvasGroup::AlphaOf(leaf), 0.0f);
}

// Holder's 0.25 sits above the node that carries the Canvas, so the leaf keeps a full 1.
TEST(Opacity, GroupsAboveTheCanvasDoNotCount) {
  ui_test::UiWorld world;
  engine::Node* holder = world.scene->Root()->CreateChild("Holder");
  holder->AddComponent<engine::CanvasGroup>()->alpha = 0.25f;
  engine::Node* canvasNode = holder->CreateChild("Canvas");
  canvasNode->AddComponent<engine::Canvas>();
  engine::Node* leaf = ui_test::AddImage(canvasNode, "Leaf");
  EXPECT_FLOAT_EQ(engine::CanvasGroup::AlphaOf(leaf), 1.0f);
}

// Both flags combine like a logical AND up the tree: one refusal is enough, and a group that still
// permits cannot override it. The two flags are independent, so refusing interaction leaves
// raycasts blocked.
TEST(Opacity, InteractableAndRaycastFlagsFollowTheNearestRefusal) {
  ui_test::UiWorld world;
  engine::Canvas* canvas = world.AddCanvas();
  engine::Node* outer = canvas->GetNode()->CreateChild("Outer");
  auto* outerGroup = outer->AddComponent<engine::CanvasGroup>();
  engine::Node* inner = outer->CreateChild("Inner");
  auto* innerGroup = inner->AddComponent<engine::CanvasGroup>();
  EXPECT_TRUE(engine::CanvasGroup::IsInteractable(inner));
  outerGroup->interactable = false;
  EXPECT_FALSE(engine::CanvasGroup::IsInteractable(inner));  // an inner group cannot undo it
  EXPECT_TRUE(engine::CanvasGroup::BlocksRaycasts(inner));
  innerGroup->blocksRaycasts = false;
  EXPECT_FALSE(engine::CanvasGroup::BlocksRaycasts(inner));
  // A refusal works downwards, so the inner group leaves its parent unaffected.
  EXPECT_TRUE(engine::CanvasGroup::BlocksRaycasts(outer));
}

TEST(Opacity, FadeTargetsDriveTheAlphaTheyDraw) {
  ui_test::UiWorld world;
  engine::Canvas* canvas = world.AddCanvas();
  engine::Node* node = ui_test::AddRect(canvas->GetNode(), "N", {});
  auto* image = node->GetComponent<engine::RectTransform>()->GetNode()->AddComponent<engine::Image>();
  auto* text = node->AddComponent<engine::Text>();
  auto* raw = node->AddComponent<engine::RawImage>();
  auto* group = node->AddComponent<engine::CanvasGroup>();
  image->color = {1, 0, 0, 1};
  engine::AlphaTarget* targets[] = {image, text, raw, group};
  for (engine::AlphaTarget* t : targets) t->SetAlpha(0.25f);
  // Reading back in a second loop, after the last write, shows that the targets on one node do not
  // disturb each other: the image still reports 0.25 although the group beside it is now at 0.25
  // too. The two are multiplied when drawing, to 0.0625.
  for (engine::AlphaTarget* t : targets) EXPECT_FLOAT_EQ(t->GetAlpha(), 0.25f);
  EXPECT_EQ(image->color, (engine::Color{1, 0, 0, 0.25f}));  // the colour keeps its hue
  // What the image draws: its alpha times the group's.
  EXPECT_FLOAT_EQ(image->DrawColor(engine::CanvasGroup::AlphaOf(node)).a, 0.25f * 0.25f);
}

}  // namespace
