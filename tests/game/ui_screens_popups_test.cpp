// The result popups opening and closing: the level brought onto the board, the buttons one
// after another, the celebration, and where winning the last level is recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/text.h"
#include "ui_screens_rig.h"

namespace {

using screens_test::Returning;
using screens_test::Screens;

// One shape for both result popups, so a test can loop over win and lose. The pointers are
// borrowed from the scene and `titles` from the popup itself, so a view must not outlive its
// Screens.
struct PopupView {
  engine::Component* popup;
  engine::CanvasGroup* container;
  engine::Node* board;
  // Kept in the order of their reveal, which the timing test indexes; the third is the next button
  // on a win and the skip button on a loss.
  std::vector<engine::Node*> buttons;
  spinsight::CrossAdsEvent* crossAds;
  engine::Text* title;
  const std::vector<std::string>* titles;
};

PopupView ViewOf(Screens& s, bool isWin) {
  if (isWin) {
    auto* p = s.Ui().winPopup;
    return {p, p->container, p->boardShowLevel, {p->replayButton, p->selectLevelButton, p->nextButton},
            p->crossAds, p->tittle, &p->tittleRandoms};
  }
  auto* p = s.Ui().losePopup;
  return {p, p->container, p->boardShowLevel, {p->replayButton, p->selectLevelButton, p->skipButton},
          p->crossAds, p->tittle, &p->tittleRandoms};
}

// Level 8 played from its start up to a win or a loss: the popup is opening.
void OpenResultOfLevel8(Screens& s, bool isWin) {
  s.Frames(2);
  s.Play(8);
  // Finish returns as soon as the popup is seen active, so the times in the tests below count from
  // its opening.
  s.Finish(isWin);
}

// Looks at each button shortly before and shortly after its time, so both a reveal that comes
// early and one that comes late fail.
TEST(UiPopups, ButtonsAppearOneAfterAnotherAndThenTheCrossPromotion) {
  for (bool isWin : {true, false}) {
    SCOPED_TRACE(isWin ? "win" : "lose");
    Screens s(Returning(8));
    OpenResultOfLevel8(s, isWin);
    const PopupView v = ViewOf(s, isWin);
    EXPECT_FALSE(Screens::Shows(s.Ui().gamePlay)) << "the bar closed";
    EXPECT_EQ(s.Game().currentState, spinsight::GameController::State::UI);
    // Seconds after the opening at which each button is fully shown.
    const double shownAt[] = {0.75, 1.0, 1.25};
    // Test time already spent since the opening. RunFor rounds to whole frames at 60 a second:
    // 0.70 s is 42 frames and 0.07 s is 4, so the first button is checked at frames 42 and 46,
    // either side of 0.75 s (frame 45).
    double t = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      s.RunFor(shownAt[i] - 0.05 - t);
      EXPECT_LT(v.buttons[i]->LocalScale().x, 1.0f) << "button " << i;
      for (std::size_t j = i + 1; j < 3; ++j)
        EXPECT_FLOAT_EQ(v.buttons[j]->LocalScale().x, 0.0f) << "button " << j << " waits its turn";
      // Checked before each of the three buttons, so the panel may not come up until the last one
      // is nearly out.
      EXPECT_FALSE(Screens::CrossAdsShownBy(v.crossAds));
      s.RunFor(0.07);
      EXPECT_FLOAT_EQ(v.buttons[i]->LocalScale().x, 1.0f) << "button " << i;
      t = shownAt[i] + 0.02;
    }
    EXPECT_TRUE(Screens::CrossAdsShownBy(v.crossAds));
    EXPECT_FLOAT_EQ(v.container->alpha, 1.0f);
  }
}

// The rig's level has no background picture to respect, so the focus point can land exactly on the
// middle of the board. Win and lose poses lie on opposite sides of the hero, so the two cases need
// different shifts.
TEST(UiPopups, TheLevelShrinksSoThatItsFocusPointLandsOnTheBoard) {
  for (bool isWin : {true, false}) {
    SCOPED_TRACE(isWin ? "win" : "lose");
    Screens s(Returning(8));
    OpenResultOfLevel8(s, isWin);
    const PopupView v = ViewOf(s, isWin);
    engine::Node* root = s.Game().currentLevelNode;
    const engine::Node* focus = isWin ? s.Game().currentLevel->focusWin : s.Game().currentLevel->focusLose;
    s.RunFor(0.5);
    EXPECT_FLOAT_EQ(root->LocalScale().x, 0.9f);
    // The board's middle, seen through the camera.
    const auto* rect = v.board->GetComponent<engine::RectTransform>();
    const engine::Vec2 screen = rect->ScreenCenter();
    // The board belongs to the canvas and the focus to the world, so the two can be compared only
    // once both are in screen coordinates.
    const engine::Vec3 onScreen = s.context.mainCamera->WorldToScreen(focus->Position());
    EXPECT_NEAR(onScreen.x, screen.x, 0.5f);
    EXPECT_NEAR(onScreen.y, screen.y, 0.5f);
  }
}

// A level on a 7.2 × 12.8 background whose hero stands near its right side: the win pose
// is 2.3 right of the middle, the lose pose 3.3, nearly at the picture's edge.
constexpr const char* kLevelAtTheEdge = R"({
  "name": "Level",
  "components": [{"kind": "Level"}],
  "children": [
    {"name": "Background", "components": [{"kind": "SpriteRenderer", "sprite": "sprites/game/bg_sky"}]},
    {"name": "Hero", "position": [1.5, 0],
     "components": [
       {"kind": "CircleCollider2D", "radius": 0.25},
       {"kind": "DynamicItem", "isMainCharacter": true,
        "itemPoseWin": "Hero/Win", "itemPoseLose": "Hero/Lose"}],
     "children": [{"name": "Win", "position": [0.8, 0]}, {"name": "Lose", "position": [1.8, 0]}]}
  ]
})";

TEST(UiPopups, NearTheLevelsEdgeTheBoardStaysOnTheBackgroundAsFarAsTheFocusAllows) {
  for (bool isWin : {true, false}) {
    SCOPED_TRACE(isWin ? "win" : "lose");
    Screens s(Returning(8), kLevelAtTheEdge);
    OpenResultOfLevel8(s, isWin);
    s.RunFor(0.5);
    const PopupView v = ViewOf(s, isWin);
    const engine::Camera* camera = s.context.mainCamera;
    const auto corners = v.board->GetComponent<engine::RectTransform>()->ScreenCorners();
    // Taking the extremes of the corners avoids relying on the order in which they are returned.
    float left = corners[0].x, right = corners[0].x;
    for (const auto& c : corners) {
      left = std::min(left, c.x);
      right = std::max(right, c.x);
    }
    const engine::Node* level = s.Game().currentLevelNode;
    const auto* background = level->Find("Background")->GetComponent<engine::SpriteRenderer>();
    // The quad maps 0 to 1 across the sprite, so x = 1 gives its right edge and x = 0 its left,
    // with the level's shrinking already included.
    const float pictureRight = camera->WorldToScreen(background->WorldQuad().Apply({1, 0, 0})).x;
    const float pictureLeft = camera->WorldToScreen(background->WorldQuad().Apply({0, 0, 0})).x;
    const engine::Node* focus =
        isWin ? s.Game().currentLevel->focusWin : s.Game().currentLevel->focusLose;
    const float focusX = camera->WorldToScreen(focus->Position()).x;
    EXPECT_LE(pictureLeft, left + 0.5f);
    if (isWin) {
      // The picture can cover the whole board with the focus still well inside it.
      EXPECT_NEAR(pictureRight, right, 0.5f);
      // For a board from 100 to 600 on screen the limit is 500; the win pose has to stay left of
      // it.
      EXPECT_LT(focusX, right - (right - left) / 5);
    } else {
      // It cannot: the focus stops a fifth of the board inside its side.
      EXPECT_LT(pictureRight, right);
      // Here the focus sits on that limit, and a strip of the board past the picture's right edge
      // is accepted.
      EXPECT_NEAR(focusX, right - (right - left) / 5, 0.5f);
    }
  }
}

TEST(UiPopups, TheWinCelebrationStartsWhenTheLevelHasShrunk) {
  Screens s(Returning(8));
  OpenResultOfLevel8(s, true);
  const auto& fx = s.Ui().winPopup->fxWin;
  // With an empty list both loops below would pass without checking a single burst.
  ASSERT_FALSE(fx.empty());
  // 27 frames after the opening, with the next look at frame 33, so the bursts have to start
  // around the half second at which the level has reached its final size.
  s.RunFor(0.45);
  for (const auto* burst : fx) EXPECT_EQ(burst->ParticleCount(), 0u);
  s.RunFor(0.1);
  for (const auto* burst : fx) EXPECT_GT(burst->ParticleCount(), 0u);
}

// All twelve rounds share one scene, so the titles come from one run of the random generator. The
// rig seeds it with a fixed number, which keeps the outcome the same from run to run.
TEST(UiPopups, EachOpeningDrawsItsTitleFromTheList) {
  for (bool isWin : {true, false}) {
    Screens s(Returning(8));
    s.Frames(2);
    std::set<std::string> seen;
    for (int round = 0; round < 12; ++round) {
      s.Play(8);
      s.Finish(isWin);
      const PopupView v = ViewOf(s, isWin);
      seen.insert(v.title->text);
      std::vector<std::string> shown;
      // The list holds string keys while the label holds the finished text, so the keys are looked
      // up before comparing.
      for (const std::string& key : *v.titles) shown.push_back(s.strings.Text(key));
      EXPECT_NE(std::find(shown.begin(), shown.end(), v.title->text), shown.end());
      // Closed directly, without waiting for the buttons, so that the next round opens the popup
      // anew.
      if (isWin)
        s.Ui().winPopup->OnClose();
      else
        s.Ui().losePopup->OnClose();
    }
    EXPECT_GT(seen.size(), 1u) << "not always the same title";
  }
}

// Closes in the middle of the reveal: at 0.9 s the first button is done (0.75) and the second is
// still due to finish (1.0).
TEST(UiPopups, ClosingHidesEverythingForTheNextOpening) {
  for (bool isWin : {true, false}) {
    SCOPED_TRACE(isWin ? "win" : "lose");
    Screens s(Returning(8));
    OpenResultOfLevel8(s, isWin);
    s.RunFor(0.9);  // the first button is out, the others are on their way
    const PopupView v = ViewOf(s, isWin);
    if (isWin)
      s.Ui().winPopup->OnClose();
    else
      s.Ui().losePopup->OnClose();
    // Runs to about 1.9 s after the opening, well past the last button at 1.25 s, so a reveal step
    // that survived the closing would show up in the checks below.
    s.RunFor(1.0);
    EXPECT_FALSE(Screens::Shows(v.popup));
    EXPECT_FLOAT_EQ(v.container->alpha, 0.0f);
    for (const engine::Node* button : v.buttons) EXPECT_FLOAT_EQ(button->LocalScale().x, 0.0f);
    EXPECT_FALSE(Screens::CrossAdsShownBy(v.crossAds)) << "a reveal cut short asks for nothing";
  }
}

// Level 29 guards against being one off, and the lost level 30 shows that merely playing the last
// level is not enough.
TEST(UiPopups, OnlyWinningTheLastLevelItselfRecordsThatAllAreWon) {
  struct Case {
    int level;
    bool isWin;
    bool isWinAll;
  };
  const Case cases[] = {{29, true, false}, {30, true, true}, {30, false, false}, {12, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << (c.isWin ? " won" : " lost"));
    // A new scene with its own user folder for each case, so a key written by one case cannot
    // reach the next.
    Screens s(Returning(c.level));
    s.Frames(2);
    s.Play(c.level);
    s.Finish(c.isWin);
    EXPECT_EQ(s.store.GetInt("WinAllKey", 0), c.isWinAll ? 1 : 0);
  }
}

}  // namespace
