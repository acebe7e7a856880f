// The full-screen fade of every screen change and the dim layer behind popups.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/image.h"
#include "ui_screens_rig.h"

namespace {

using screens_test::Returning;
using screens_test::Screens;

// Steps the full-screen fade and the popup dim layer frame by frame and samples their alpha and
// visibility. A fade covers the screen, runs its callback at full alpha, then uncovers and hides
// itself; the dim layer rises to a fixed target and later falls from wherever it stands. Because
// the checks fall just before and just after a change, the frame counts depend on 60 frames a
// second.
TEST(UiFade, TheCallbackRunsUnderFullCoverAfterHalfOfTheChange) {
  Screens s(Returning());
  s.Frame();
  engine::Image* fade = s.Ui().fadeScreen;
  std::vector<float> alphaAtCallback;
  s.Ui().StartFadeScreen([&] { alphaAtCallback.push_back(fade->color.a); });
  EXPECT_TRUE(Screens::Shows(fade));
  s.Frames(26);
  EXPECT_TRUE(alphaAtCallback.empty()) << "0.43 s: still covering";
  s.Frames(2);
  ASSERT_EQ(alphaAtCallback.size(), 1u);
  EXPECT_FLOAT_EQ(alphaAtCallback[0], 1.0f);
  // 28 frames are 0.47 s, so this reaches 0.89 s, just short of the full 0.9 s; the 0.05 s below
  // crosses it.
  s.RunFor(0.42);
  EXPECT_TRUE(Screens::Shows(fade)) << "uncovering takes another 0.45 s";
  s.RunFor(0.05);
  EXPECT_FALSE(Screens::Shows(fade));
  EXPECT_FLOAT_EQ(fade->color.a, 0.0f);
}

TEST(UiFade, EveryCallRunsItsOwnFadeAndCallback) {
  Screens s(Returning());
  s.Frame();
  int runs = 0;
  s.Ui().StartFadeScreen([&] { ++runs; });
  // Five frames in, the first fade is still covering, so the second one overlaps it.
  s.Frames(5);
  s.Ui().StartFadeScreen([&] { ++runs; });
  s.RunFor(1.5);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(Screens::Shows(s.Ui().fadeScreen));
}

TEST(UiDim, RisesFromZeroToItsTargetWhateverItShowedBefore) {
  struct Case {
    void (spinsight::UIController::*fadeIn)();
    float target;
    int frames;
  };
  const Case cases[] = {{&spinsight::UIController::FadeInPanel, 190.0f / 255.0f, 12},
                        {&spinsight::UIController::FadeInPanelForLoading, 150.0f / 255.0f, 6}};
  for (const Case& c : cases) {
    Screens s(Returning());
    s.Frame();
    engine::Image* dim = s.Ui().panelPopup;
    dim->color.a = 0.5f;
    (s.Ui().*c.fadeIn)();
    EXPECT_TRUE(Screens::Shows(dim));
    EXPECT_FLOAT_EQ(dim->color.a, 0.0f) << "the first step shows nothing";
    s.Frame();
    EXPECT_GT(dim->color.a, 0.0f);
    // A linear rise would be at 1/12 or 1/6 of its target after one frame, both under this
    // quarter.
    EXPECT_LT(dim->color.a, c.target * 0.25f);
    s.Frames(c.frames);
    EXPECT_FLOAT_EQ(dim->color.a, c.target);
  }
}

TEST(UiDim, FallsFromWhereItIsAndHidesWithoutWritingZero) {
  Screens s(Returning());
  s.Frame();
  engine::Image* dim = s.Ui().panelPopup;
  s.Ui().FadeInPanel();
  s.RunFor(0.3);
  s.Ui().FadeOutPanel();
  float last = dim->color.a;
  int frames = 0;
  // The limit of 60 frames ends the loop even if the layer never hides.
  while (Screens::Shows(dim) && frames < 60) {
    EXPECT_LE(dim->color.a, last);
    // Stored before the frame runs, so after the loop it holds the last alpha seen while the layer
    // was still visible.
    last = dim->color.a;
    s.Frame();
    ++frames;
  }
  EXPECT_FALSE(Screens::Shows(dim));
  EXPECT_GT(last, 0.0f);
  EXPECT_NEAR(frames, 12, 1) << "0.2 s";
}

}  // namespace
