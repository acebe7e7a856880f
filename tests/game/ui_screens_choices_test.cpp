// What the buttons of the result popups and of the in-level bar lead to, behind the fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "puzzle/dynamic_item.h"
#include "ui_screens_rig.h"

namespace {

using screens_test::Returning;
using screens_test::Screens;

// Presses the buttons of the win and lose popups and of the in-level bar and checks where they
// lead. A test starts a level with Play, ends it or puts it in some state, clicks, and steps time
// past the fade; the outcome is read from the loaded level's name, the list's showing flag, stored
// progress and counted log lines. Timing matters: the popup tests wait over a second after Finish
// before clicking, and the level is swapped only when the fade covers the screen, so some checks
// sit on both sides of that moment.
struct Choice {
  int level;             // the level played
  bool isWin;
  const char* button;    // under the popup
  const char* loaded;    // the level node afterwards, "" for none
  bool isList;           // the level list is open afterwards
  const char* interstitial;  // the request expected once, or null for none
};

const char* kNext = "ShowInterstitial: NextButtonClick";
const char* kReplay = "ShowInterstitial: ReplayButtonClick";
const char* kBack = "ShowInterstitial: BackButtonClick";

TEST(UiChoices, EachPopupButtonLeadsWhereItSaysUnderTheFade) {
  // In these cases next and replay expect no request after levels 1 and 2 but do from level 3 up,
  // except for next after level 30, which opens the list instead. A popup's list button unloads
  // the level, while next after level 30 leaves it loaded behind the list.
  const Choice cases[] = {
      {1, true, "WinPopup/NextButton", "Level_2", false, nullptr},
      {3, true, "WinPopup/NextButton", "Level_4", false, kNext},
      {29, true, "WinPopup/NextButton", "Level_30", false, kNext},
      // The last level won: the list at its first row, the level left behind it.
      {30, true, "WinPopup/NextButton", "Level_30", true, nullptr},
      {2, true, "WinPopup/ReplayButton", "Level_2", false, nullptr},
      {8, true, "WinPopup/ReplayButton", "Level_8", false, kReplay},
      {29, true, "WinPopup/ReplayButton", "Level_29", false, kReplay},
      {30, true, "WinPopup/ReplayButton", "Level_30", false, kReplay},
      {8, true, "WinPopup/LevelListButton", "", true, nullptr},
      {2, false, "LosePopup/ReplayButton", "Level_2", false, nullptr},
      {7, false, "LosePopup/ReplayButton", "Level_7", false, kReplay},
      {7, false, "LosePopup/LevelListButton", "", true, nullptr},
  };
  for (const Choice& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " after level " << c.level);
    screens_test::Prefs prefs = Returning(c.level);
    // A player who has seen the closing screen: the first win of level 30 shows it instead.
    if (c.level == 30) prefs["EndingShownKey"] = 1;
    // The rig takes the preferences in its constructor, so they have to be complete by now.
    Screens s(prefs);
    s.Frames(2);
    s.Play(c.level);
    s.Finish(c.isWin);
    s.RunFor(1.3);
    // Counts taken just before the click are subtracted afterwards, so requests logged while
    // reaching the popup do not matter.
    const int nexts = s.CountLines(kNext), replays = s.CountLines(kReplay);
    const int backs = s.CountLines(kBack);
    s.Click(std::string("Canvas/") + c.button);
    // At 60 frames a second, 26 frames are 0.43 s and the 2 below make it 0.47 s, on either side
    // of the 0.45 s the fade needs to cover the screen.
    s.Frames(26);
    EXPECT_EQ(s.LoadedLevel(), "Level_" + std::to_string(c.level)) << "nothing changes before full cover";
    s.Frames(2);
    EXPECT_EQ(s.LoadedLevel(), c.loaded);
    EXPECT_EQ(s.Ui().listLevel->showing, c.isList);
    // The in-level bar and the list exclude each other: one of them shows after the change.
    EXPECT_EQ(Screens::Shows(s.Ui().gamePlay), !c.isList);
    EXPECT_FALSE(Screens::Shows(s.Ui().winPopup));
    EXPECT_FALSE(Screens::Shows(s.Ui().losePopup));
    // This compares pointers, not text. It works because the table holds these same constants; a
    // string literal written into a case would not be sure to match.
    EXPECT_EQ(s.CountLines(kNext) - nexts, c.interstitial == kNext ? 1 : 0);
    EXPECT_EQ(s.CountLines(kReplay) - replays, c.interstitial == kReplay ? 1 : 0);
    EXPECT_EQ(s.CountLines(kBack), backs) << "the popups' list buttons ask for none";
    if (!c.isList) {
      EXPECT_EQ(s.Game().currentState, spinsight::GameController::State::Play);
      // A replay loads a level of the same name, so the name alone cannot prove a reload; the
      // scale is checked as well.
      EXPECT_FLOAT_EQ(s.Game().currentLevelNode->LocalScale().x, 1.0f) << "a fresh level";
    }
  }
}

TEST(UiChoices, ThePopupsLevelListButtonsHideTheCrossPromotionAtOnce) {
  for (bool isWin : {true, false}) {
    Screens s(Returning(6));
    s.Frames(2);
    s.Play(6);
    s.Finish(isWin);
    s.RunFor(1.4);
    // Win and lose popups have a cross-promotion hook of their own, so the one belonging to the
    // popup on screen is picked before the click.
    const spinsight::CrossAdsEvent* hook =
        isWin ? s.Ui().winPopup->crossAds : s.Ui().losePopup->crossAds;
    ASSERT_TRUE(Screens::CrossAdsShownBy(hook));
    s.Click(isWin ? "Canvas/WinPopup/LevelListButton" : "Canvas/LosePopup/LevelListButton");
    // No frame is stepped after the click, so the hiding has to happen in the press itself and not
    // later under the fade.
    EXPECT_FALSE(Screens::CrossAdsShownBy(hook));
  }
}

// Progress is read from the store, not from the screen. The furthest level stops at 30: skipping 7
// stores 8, skipping 30 keeps 30, while the current level wraps from 30 to 1.
TEST(UiChoices, TheLoseSkipMovesProgressOnOnceTheVideoHasPaid) {
  struct Case {
    int level;
    const char* loaded;
    bool isList;
    int currentAfter;
  };
  // Skipping the last level starts again from the first, on the list.
  for (const Case c : {Case{7, "Level_8", false, 8}, Case{29, "Level_30", false, 30},
                       Case{30, "Level_30", true, 1}}) {
    SCOPED_TRACE(c.level);
    Screens s(Returning(c.level));
    s.Frames(2);
    s.Play(c.level);
    s.Finish(false);
    s.RunFor(1.3);
    s.Click("Canvas/LosePopup/SkipButton");
    s.RunFor(0.3);
    EXPECT_EQ(s.store.GetInt("CurrentLevelKey", 0), c.level) << "nothing before the reward";
    s.RunFor(6.5);  // the video, then the fade
    EXPECT_EQ(s.store.GetInt("CurrentLevelKey", 0), c.currentAfter);
    EXPECT_EQ(s.store.GetInt("BiggestPlayLevelKey", 0), std::min(c.level + 1, 30));
    EXPECT_EQ(s.Ui().listLevel->showing, c.isList);
    EXPECT_EQ(s.LoadedLevel(), c.isList ? "" : c.loaded);
    EXPECT_FALSE(Screens::Shows(s.Ui().losePopup));
  }
}

// The bar's level-list button.
TEST(UiBar, TheListButtonLeavesTheLevelOnlyWhileItIsPlayedAndStill) {
  // What stands in the way of leaving: nothing, a level already won or lost, an item in motion, or
  // a controller that is not in the Play state.
  enum class Hold { None, Won, Lost, Moving, Menu };
  struct Case {
    int level;
    Hold hold;
    bool isLeaving;
    int backInterstitials;
  };
  // Level 2 leaves just as level 5 does but without an interstitial, so the request and the
  // leaving are checked apart.
  const Case cases[] = {{5, Hold::None, true, 1},     {2, Hold::None, true, 0},
                        {5, Hold::Won, false, 0},     {5, Hold::Lost, false, 0},
                        {5, Hold::Moving, false, 0},  {5, Hold::Menu, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " case " << static_cast<int>(c.hold));
    Screens s(Returning(c.level));
    s.Frames(2);
    s.Play(c.level);
    auto& game = s.Game();
    switch (c.hold) {
      case Hold::None: break;
      case Hold::Won: game.DOWin(); break;
      case Hold::Lost: game.DOLose(); break;
      case Hold::Moving:
        // The cast gives null for items that are not dynamic, and those are skipped; the flag is
        // set directly, so no real move has to be timed.
        for (auto* item : game.currentLevel->listItem)
          if (auto* mover = dynamic_cast<spinsight::DynamicItem*>(item)) mover->isMoving = true;
        break;
      case Hold::Menu: game.currentState = spinsight::GameController::State::UI; break;
    }
    s.Frames(3);
    s.Click("Canvas/LevelBar/GamePlay/LevelListButton");
    // Half a second is longer than the 0.45 s to full cover, so a press that was wrongly accepted
    // would have opened the list by now.
    s.RunFor(0.5);
    EXPECT_EQ(s.Ui().listLevel->showing, c.isLeaving);
    EXPECT_EQ(s.LoadedLevel(), c.isLeaving ? "" : "Level_" + std::to_string(c.level));
    EXPECT_EQ(s.CountLines(kBack), c.backInterstitials);
    if (c.isLeaving) {
      EXPECT_FALSE(Screens::Shows(s.Ui().gamePlay));
      EXPECT_EQ(game.currentState, spinsight::GameController::State::UI);
    }
  }
}

TEST(UiBar, HintAndSkipAskForARewardedVideo) {
  for (const char* button : {"Canvas/LevelBar/GamePlay/HintButton", "Canvas/LevelBar/GamePlay/SkipButton"}) {
    Screens s(Returning(5));
    s.Frames(2);
    s.Play(5);
    s.Frames(2);
    // A hidden button would make the click miss and the count below fail for a misleading reason,
    // so visibility is asserted first.
    ASSERT_TRUE(Screens::Shows(s.Find(button))) << button;
    s.Click(button);
    EXPECT_EQ(s.CountLines("ShowReward"), 1) << button;
  }
}

}  // namespace
