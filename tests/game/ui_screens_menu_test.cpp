// The main menu: play, level select, the settings group and its two switches.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "ui_screens_rig.h"

namespace {

using screens_test::Returning;
using screens_test::Screens;

// Clicks through the main menu and checks the screens, the stored switches and the music that
// follow. Some effects belong to the press itself, such as the music crossfade, the stored setting
// and the switch's picture, and are checked with no frame in between; loading a level or opening
// the list waits for full cover. The settings group has to be expanded and its animation finished
// before a switch in it is clicked, so those tests open it and wait first.
bool PlaysFrom(const spinsight::SoundManager& sound, const spinsight::AudioClipList& list) {
  // Null entries are skipped, so a background source whose clip was cleared does not count as
  // playing from the list.
  for (const auto& c : list)
    if (c && c == sound.backgroundSound->clip) return true;
  return false;
}

TEST(UiMenu, PlaySwitchesTheMusicAtOnceAndLoadsTheLevelUnderFullCover) {
  Screens s(Returning(4));
  // Forty frames, 0.67 s, let the menu settle; the two assertions below confirm that the
  // cross-promotion is up and no crossfade is running, so what changes next comes from the click.
  s.Frames(40);
  ASSERT_TRUE(Screens::CrossAdsShownBy(s.Ui().crossAds));
  ASSERT_FALSE(s.Sound().coFadeBackgroundSound.IsRunning());
  s.Click("Canvas/MainMenu/PlayButton");
  EXPECT_TRUE(s.Sound().coFadeBackgroundSound.IsRunning()) << "the crossfade to play music began";
  EXPECT_FALSE(Screens::CrossAdsShownBy(s.Ui().crossAds));
  s.Frames(26);
  EXPECT_EQ(s.LoadedLevel(), "") << "0.43 s after the press";
  EXPECT_TRUE(Screens::Shows(s.Ui().menuObj));
  s.Frames(2);
  EXPECT_EQ(s.LoadedLevel(), "Level_4");
  EXPECT_FALSE(Screens::Shows(s.Ui().menuObj));
  EXPECT_TRUE(Screens::Shows(s.Ui().gamePlay));
  EXPECT_EQ(s.Game().currentState, spinsight::GameController::State::Play);
}

TEST(UiMenu, LevelSelectOpensTheListUnderFullCover) {
  Screens s(Returning(4));
  s.Frames(2);
  s.Click("Canvas/MainMenu/LevelSelectButton");
  s.Frames(26);
  EXPECT_FALSE(s.Ui().listLevel->showing);
  s.Frames(2);
  EXPECT_TRUE(s.Ui().listLevel->showing);
  EXPECT_FALSE(Screens::Shows(s.Ui().menuObj));
  EXPECT_EQ(s.LoadedLevel(), "");
}

TEST(UiMenu, TheSettingsButtonIsLockedForHalfASecondAfterEachChange) {
  Screens s(Returning());
  s.Frames(2);
  auto& ui = s.Ui();
  // Waits count from the previous press, but the lock counts from the last accepted one. The
  // presses fall at 0, 0.3, 0.55, 1.0 and 1.1 s: the one at 0.3 is refused, 0.55 collapses, 1.0 is
  // only 0.45 s after that and is refused, and 1.1 expands again.
  struct Step {
    double waitBefore;  // seconds since the previous press
    bool isShowingAfter;
  };
  // Expand; a press inside the lock does nothing; collapse; again inside the lock; expand.
  const Step steps[] = {{0, true}, {0.3, true}, {0.25, false}, {0.45, false}, {0.1, true}};
  for (const Step& step : steps) {
    s.RunFor(step.waitBefore);
    s.Click("Canvas/MainMenu/SettingButton");
    EXPECT_EQ(ui.settingGroupShowing, step.isShowingAfter) << "at " << s.Now();
  }
  EXPECT_TRUE(ui.isPlaySettingAnim);
  s.RunFor(0.5);
  EXPECT_FALSE(ui.isPlaySettingAnim);
  for (const engine::Node* button : ui.listSettingButton)
    EXPECT_FLOAT_EQ(button->LocalScale().x, 1.0f) << button->Name();
}

TEST(UiMenu, TheSwitchesGrowOutOfTheSettingsButtonAndShrinkBack) {
  Screens s(Returning());
  s.Frames(2);
  // Both places are read before the click, because the animation moves the switch away from its
  // own slot.
  const engine::Vec3 slot = s.Find("Canvas/MainMenu/MusicButton")->LocalPosition();
  const engine::Vec3 gear = s.Find("Canvas/MainMenu/SettingButton")->LocalPosition();
  s.Click("Canvas/MainMenu/SettingButton");
  s.Frame();
  const engine::Vec3 early = s.Find("Canvas/MainMenu/MusicButton")->LocalPosition();
  EXPECT_LT(std::abs(early.x - gear.x), std::abs(slot.x - gear.x) * 0.5f) << "starts at the gear";
  s.RunFor(0.5);
  // An exact comparison: the animation has to end on the slot itself, not close to it.
  EXPECT_EQ(s.Find("Canvas/MainMenu/MusicButton")->LocalPosition(), slot);
  s.Click("Canvas/MainMenu/SettingButton");
  s.RunFor(0.5);
  for (const engine::Node* button : s.Ui().listSettingButton)
    EXPECT_FLOAT_EQ(button->LocalScale().x, 0.0f) << button->Name();
}

TEST(UiMenu, BackToMainCollapsesTheGroupAtOnceEvenWhileItExpands) {
  Screens s(Returning());
  s.Frames(2);
  s.Click("Canvas/MainMenu/SettingButton");
  // Six frames are 0.1 s, so the group is still growing when the menu is reset.
  s.Frames(6);
  s.Ui().BackToMain();
  // Forty frames outlast the expansion, so an animation left running would show up as a scale
  // above zero.
  for (int i = 0; i < 40; ++i) {
    for (const engine::Node* button : s.Ui().listSettingButton)
      ASSERT_EQ(button->LocalScale(), (engine::Vec3{0, 0, 0})) << "frame " << i;
    s.Frame();
  }
  EXPECT_FALSE(s.Ui().settingGroupShowing);
  s.Click("Canvas/MainMenu/SettingButton");
  EXPECT_TRUE(s.Ui().settingGroupShowing) << "no lock is left behind";
}

TEST(UiMenu, TheMusicSwitchStoresItselfAndStartsOrStopsTheMenuMusic) {
  Screens s(Returning());
  s.Frames(2);
  s.Click("Canvas/MainMenu/SettingButton");
  // Lets the expansion end, so that the switch is at rest in its slot when it is clicked.
  s.RunFor(0.6);
  ASSERT_TRUE(PlaysFrom(s.Sound(), s.Sound().listMusicMainMenu));
  s.Click("Canvas/MainMenu/MusicButton");
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(s.store.GetInt("MusicKey", -1), 0);
  EXPECT_EQ(s.Ui().musicImage->sprite, s.Ui().musicDisableSprite);
  s.RunFor(1.1);
  EXPECT_EQ(s.Sound().backgroundSound->clip, nullptr) << "faded out and cleared";
  s.Click("Canvas/MainMenu/MusicButton");
  EXPECT_EQ(s.store.GetInt("MusicKey", -1), 1);
  EXPECT_EQ(s.Ui().musicImage->sprite, s.Ui().musicEnableSprite);
  EXPECT_TRUE(PlaysFrom(s.Sound(), s.Sound().listMusicMainMenu)) << "starts at once";
}

TEST(UiMenu, TheSoundSwitchNeverTouchesTheMusic) {
  Screens s(Returning());
  s.Frames(2);
  s.Click("Canvas/MainMenu/SettingButton");
  s.RunFor(0.6);
  const auto music = s.Sound().backgroundSound->clip;
  // The sound starts switched on, so the first click stores 0; the third shows that switching off
  // works again after switching on.
  for (int expected : {0, 1, 0}) {
    s.Click("Canvas/MainMenu/SoundButton");
    EXPECT_EQ(s.store.GetInt("SoundKey", -1), expected);
    EXPECT_EQ(s.Ui().soundImage->sprite,
              expected ? s.Ui().soundEnableSprite : s.Ui().soundDisableSprite);
    // Longer than the 1.1 s in which the music switch fades its clip out and clears it, so a fade
    // started here by mistake would be seen.
    s.RunFor(1.2);
    EXPECT_EQ(s.Sound().backgroundSound->clip, music);
    EXPECT_FLOAT_EQ(s.Sound().backgroundSound->volume, 1.0f);
  }
}

}  // namespace
