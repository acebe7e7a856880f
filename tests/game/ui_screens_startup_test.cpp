// Which screen the game opens on, and what it starts with.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/button_row.h"
#include "ui/game_play.h"
#include "ui/list_level.h"
#include "ui/ui_controller.h"
#include "ui_screens_rig.h"

namespace {

using screens_test::Returning;
using screens_test::Screens;

// Which playlist the music source is playing from.
bool PlaysFrom(const spinsight::SoundManager& sound, const spinsight::AudioClipList& list) {
  // Compares the current clip with the entries of the list, so the answer tells playlists apart
  // only as long as they have no clip in common. With no clip set it is false.
  const auto& clip = sound.backgroundSound->clip;
  if (!clip) return false;
  for (const auto& c : list)
    if (c == clip) return true;
  return false;
}

// No preferences are stored, and it is the missing FirstOpenKey that makes this a first launch;
// after one frame the key must hold 0, the value Returning starts from.
TEST(UiStartup, FirstLaunchGoesStraightIntoLevelOneWithoutMenuOrFade) {
  Screens s;
  ASSERT_TRUE(s.isLoaded);
  s.Frame();
  EXPECT_EQ(s.LoadedLevel(), "Level_1");
  EXPECT_EQ(s.store.GetInt("FirstOpenKey", -1), 0);
  EXPECT_FALSE(Screens::Shows(s.Ui().menuObj));
  EXPECT_FALSE(Screens::Shows(s.Ui().fadeScreen)) << "no fade on the first launch";
  EXPECT_TRUE(Screens::Shows(s.Ui().gamePlay));
  EXPECT_EQ(s.Game().currentState, spinsight::GameController::State::Play);
  EXPECT_TRUE(PlaysFrom(s.Sound(), s.Sound().listMusicGamePlay));
}

// The first frame is drawn with the bar of the level it loads: the turns filled in (not the
// label's bare pattern) and the buttons closed up around the hint control level 1 goes without.
TEST(UiStartup, TheFirstFrameShowsTheBarOfTheLevelItLoads) {
  Screens s;
  ASSERT_TRUE(s.isLoaded);
  s.Frame();
  ASSERT_EQ(s.LoadedLevel(), "Level_1");
  const spinsight::GamePlay& bar = *s.Ui().gamePlay;
  ASSERT_NE(bar.turnsText, nullptr);
  // A brace left in the text would mean that the pattern was never filled in.
  EXPECT_EQ(bar.turnsText->text.find('{'), std::string::npos) << bar.turnsText->text;
  EXPECT_EQ(bar.turnsText->text, std::to_string(s.Game().currentLevel->turns));
  const engine::Node* row = s.Ui().hintObj->Parent();
  const auto* buttons = row->GetComponent<spinsight::ButtonRow>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_FALSE(s.Ui().hintObj->ActiveSelf());
  std::vector<float> xs;
  // Hidden children are skipped: the hint control stays in the row but must not take up a place.
  for (std::size_t i = 0; i < row->ChildCount(); ++i)
    if (row->Child(i)->ActiveSelf()) xs.push_back(row->Child(i)->LocalPosition().x);
  ASSERT_EQ(xs.size(), 3u);
  // Three buttons centred on the row: indexes 0, 1 and 2 give minus one spacing, zero and plus one
  // spacing.
  for (std::size_t i = 0; i < xs.size(); ++i)
    EXPECT_FLOAT_EQ(xs[i], buttons->spacing * (static_cast<float>(i) - 1.0f)) << i;
}

// Level 30 is the last one, so a player who stands there gets the list, while 29 still gets the
// menu. The music has to match the screen that opened.
TEST(UiStartup, LaterLaunchesOpenTheMenuOrTheListForTheLastLevel) {
  struct Case {
    int currentLevel;
    bool isList;
  };
  for (const Case c : {Case{1, false}, Case{7, false}, Case{29, false}, Case{30, true}}) {
    SCOPED_TRACE(c.currentLevel);
    Screens s(Returning(c.currentLevel));
    s.Frames(2);
    EXPECT_EQ(s.LoadedLevel(), "") << "nothing is played before the player asks";
    EXPECT_EQ(Screens::Shows(s.Ui().menuObj), !c.isList);
    EXPECT_EQ(s.Ui().listLevel->showing, c.isList);
    EXPECT_FALSE(Screens::Shows(s.Ui().gamePlay));
    EXPECT_TRUE(PlaysFrom(s.Sound(), c.isList ? s.Sound().listMusicGamePlay
                                              : s.Sound().listMusicMainMenu));
  }
}

// Covers the three ways to start: straight into play, the menu and the list. Half a second is 30
// frames, so there is no request after 29 and exactly one after 31, which also catches a request
// made twice.
TEST(UiStartup, TheMenuAsksForTheCrossPromotionHalfASecondAfterStartInEveryCase) {
  for (const auto& prefs : {screens_test::Prefs{}, Returning(4), Returning(30)}) {
    Screens s(prefs);
    s.Frames(29);
    EXPECT_EQ(s.CountLines("ShowCrossAds"), 0);
    s.Frames(2);
    EXPECT_EQ(s.CountLines("ShowCrossAds"), 1);
  }
}

TEST(UiStartup, SwitchIconsFollowTheStoredSwitches) {
  for (int on : {0, 1}) {
    auto prefs = Returning();
    prefs["MusicKey"] = on;
    // The two switches are stored as opposites, so icons that followed the wrong key would fail.
    // This is also why the sprites in the sound check below stand in reverse order.
    prefs["SoundKey"] = 1 - on;
    Screens s(prefs);
    s.Frame();
    EXPECT_EQ(s.Ui().musicImage->sprite, on ? s.Ui().musicEnableSprite : s.Ui().musicDisableSprite);
    EXPECT_EQ(s.Ui().soundImage->sprite, on ? s.Ui().soundDisableSprite : s.Ui().soundEnableSprite);
  }
}

}  // namespace
