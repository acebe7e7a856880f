// Pressing the level list's buttons, dragging it, and its cross-promotion row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/sound_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "ui/reduced_motion.h"
#include "ui_list_harness.h"

namespace {

using listtest::ListWorld;
using listtest::Progress;
using spinsight::GameController;
using spinsight::LevelCellView;

// Drives the level list with simulated taps and drags in a ListWorld built from a progress pair,
// then reads the outcome from the game controller, the sound manager and the counted log lines.
// The order inside a test is fixed: build the world, open the list with OnOpen, and only then ask
// for a level's screen centre, because that is where the tap lands. Unlocking is a table of cases,
// while the shake, the page turn and the cross-promotion row are followed frame by frame.
struct PressCase {
  const char* name;
  int biggest;
  int pressed;
  bool isPlayed;
};

const PressCase kPresses[] = {
    {"a locked level does nothing", 5, 6, false},
    {"a locked level far ahead does nothing", 5, 12, false},
    {"a done level is replayed", 5, 3, true},
    {"level 1 done: replayed, with its interstitial request", 5, 1, true},
    {"the level to play", 5, 5, true},
};

TEST(ListPress, OnlyUnlockedLevelsLoadAtOnce) {
  for (const PressCase& c : kPresses) {
    SCOPED_TRACE(c.name);
    ListWorld w(Progress{c.biggest, c.biggest});
    w.list->OnOpen(false, false);
    // A row holds three levels, so level 12 is in row (12 - 1) / 3 = 3 and level 3 in row 0. The
    // jump has to come before the tap: the centre of a level outside the view is no place to
    // press, which the assertion below guards.
    w.list->scroller->JumpToDataIndex((c.pressed - 1) / 3, 0.5f);
    ASSERT_TRUE(w.IsInFullView(c.pressed));
    w.Tap(w.ScreenCentre(c.pressed));
    const int requests = w.h.CountLines("ShowInterstitial: LoadLevel");
    if (c.isPlayed) {
      ASSERT_NE(w.game->currentLevelNode, nullptr);
      EXPECT_EQ(w.game->currentLevelNode->Name(), "Level_" + std::to_string(c.pressed));
      EXPECT_EQ(w.game->currentLevelID, c.pressed);
      EXPECT_EQ(w.game->currentState, GameController::State::Play);
      EXPECT_FALSE(w.list->showing);
      EXPECT_FALSE(w.list->container->ActiveSelf());
      // A replay and a first play ask alike, once per press; for a locked level the count has to
      // stay at 0.
      EXPECT_EQ(requests, 1);
      auto* music = spinsight::SoundManager::instance->backgroundSound;
      EXPECT_TRUE(music->IsPlaying());
      EXPECT_EQ(music->clip, spinsight::SoundManager::instance->listMusicGamePlay.front());
    } else {
      EXPECT_EQ(w.game->currentLevelNode, nullptr);
      EXPECT_EQ(w.game->currentState, GameController::State::UI);
      EXPECT_TRUE(w.list->showing);
      EXPECT_EQ(requests, 0);
    }
  }
}

TEST(ListPress, ALockedLevelAnswersWithAMutedClickUnderTheSoundSwitch) {
  for (const bool soundEnable : {true, false}) {
    SCOPED_TRACE(soundEnable ? "sound on" : "sound off");
    ListWorld w(Progress{5, 5});
    auto* sound = spinsight::SoundManager::instance;
    sound->SetSoundEnable(soundEnable);
    w.list->OnOpen(false, false);
    w.h.Frame();
    auto* effects = sound->audioSource;
    // Starting from zero one-shots means the count after the tap belongs to the tap alone.
    ASSERT_EQ(effects->OneShotCount(), 0u);
    w.Tap(w.ScreenCentre(6));
    EXPECT_EQ(w.game->currentLevelNode, nullptr) << "the level stays locked";
    ASSERT_EQ(effects->OneShotCount(), soundEnable ? 1u : 0u);
    // With the sound off there is no voice, and front() on an empty list would be undefined.
    if (!soundEnable) continue;
    const auto voice = w.h.audio.State(effects->OneShotVoices().front());
    ASSERT_TRUE(voice.has_value());
    EXPECT_NEAR(voice->volume, sound->volSound * LevelCellView::kLockedClickVolume, 1e-4f);
    EXPECT_LT(voice->volume, sound->volSound) << "softer than a button's click";
  }
}

TEST(ListPress, ALockedTileShakesUnlessMotionIsReduced) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    ListWorld w(Progress{5, 5});
    spinsight::ReducedMotion::Set(reduced);
    w.list->OnOpen(false, false);
    w.h.Frame();
    w.Tap(w.ScreenCentre(6));
    // Keeps the largest sideways offset over the frames, because a shake can be close to zero on
    // any single one.
    float farthest = 0;
    for (int i = 0; i < 12; ++i) {  // most of the shake's 0.3 s
      w.h.Frame();
      farthest = std::max(farthest, std::abs(w.Cell(6)->bg->GetNode()->LocalPosition().x));
    }
    // Reduced motion demands exactly zero, while full motion has to reach just 30% of the shake
    // distance, since sampling once a frame can miss the peak.
    if (reduced)
      EXPECT_EQ(farthest, 0.0f) << "the tile stays still";
    else
      EXPECT_GT(farthest, LevelCellView::kShakeDistance * 0.3f);
  }
}

TEST(ListPress, DraggingTheListTurnsThePage) {
  ListWorld w(Progress{5, 5});
  w.list->OnOpen(false, false);
  auto* pageTurn = spinsight::SoundManager::instance->nextPageLevelAudioSource;
  w.Tap(w.ScreenCentre(8));  // a locked button: no drag, no sound
  EXPECT_FALSE(pageTurn->IsPlaying());
  engine::Vec2 at = w.ScreenCentre(8);
  w.h.input.InjectPress(at.x, at.y);
  w.h.Frame();
  // Six moves of 25 raise y by 150, with a frame after each so that the list sees a drag and not
  // one jump. The scroll check below asks for more than 100, which leaves slack.
  for (int i = 0; i < 6; ++i) {
    at.y += 25;
    w.h.input.InjectMove(at.x, at.y);
    w.h.Frame();
  }
  w.h.input.InjectRelease(at.x, at.y);
  w.h.Frame();
  EXPECT_TRUE(pageTurn->IsPlaying());
  EXPECT_GT(w.list->scroller->ScrollPosition(), 100);
  EXPECT_EQ(w.game->currentLevelNode, nullptr);  // the drag took the press from the button
}

TEST(ListPress, TheCrossPromotionRowAsksForItsPanelOnce) {
  ListWorld w;
  w.list->OnOpen(true, false);
  EXPECT_EQ(w.h.CountLines("ShowCrossAds"), 0);  // out of view: no footer yet
  engine::ScrollListView& s = *w.list->scroller;
  // A position far past the end asks for the bottom without knowing how tall the list is.
  s.SetScrollPosition(1e6f);
  w.h.Frame();
  EXPECT_EQ(w.h.CountLines("ShowCrossAds"), 1);
  // Scrolling away and back, then closing and reopening the list, brings the footer into view
  // again both times; the count must still be 1 at the end.
  s.SetScrollPosition(0);
  w.h.Frame();
  s.SetScrollPosition(1e6f);
  w.h.Frame();
  w.list->OnClose();
  w.list->OnOpen(false, true);
  s.SetScrollPosition(1e6f);
  w.h.Frame();
  EXPECT_EQ(w.h.CountLines("ShowCrossAds"), 1);
}

}  // namespace
