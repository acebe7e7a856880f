// The win and lose sequences end to end: the level's second, the interstitial request at
// 1 s from level 4 on, the popup at 2 s, and only the first outcome of a level counting.
#include <gtest/gtest.h>

#include <string>

#include "flow_scene.h"

namespace {

// One outcome on one level. The name becomes the suffix of the generated test's name.
struct OutcomeCase {
  const char* name;
  int level;
  bool isWin;
  bool requestsInterstitial;
};

// The interstitial depends on the level number at the moment of the request, and a win has already
// raised it by then. So winning level 2 asks with 3 and gets none, while losing level 3 stays at 3
// and losing level 4 is enough.
const OutcomeCase kCases[] = {
    {"Win5", 5, true, true},
    {"Win3", 3, true, true},  // the number is already 4 when the request is made
    {"Win2", 2, true, false},
    {"Lose3", 3, false, false},
    {"Lose4", 4, false, true},
    {"Lose30", 30, false, true},
};

class FlowOutcome : public flowtest::FlowScene,
                    public ::testing::WithParamInterface<OutcomeCase> {
 protected:
  [[nodiscard]] int Interstitials() const {
    return Lines(GetParam().isWin ? "ShowInterstitial: ShowWin" : "ShowInterstitial: ShowLose");
  }
  [[nodiscard]] bool PopupShown() const { return GetParam().isWin ? WinShown() : LoseShown(); }
  [[nodiscard]] bool OtherPopupShown() const {
    return GetParam().isWin ? LoseShown() : WinShown();
  }
};

// Follows one outcome along the clock. The flags, the log line, the stored level and the level's
// own node change at once, the interstitial request comes after 1 s and the popup after 2 s; the
// checks sit 0.05 s on either side of each moment.
TEST_P(FlowOutcome, RunsOnTheLevelsSecondThenOneMore) {
  const OutcomeCase& c = GetParam();
  Boot(c.level, c.level);
  Play(c.level);
  // The log pads level numbers to two digits, so 5 is looked up as "05" and 30 as it is.
  const std::string level = (c.level < 10 ? "0" : "") + std::to_string(c.level);

  if (c.isWin)
    game->DOWin();
  else
    game->DOLose();
  EXPECT_EQ(Level()->isWin, c.isWin);
  EXPECT_EQ(Level()->isLose, !c.isWin);
  EXPECT_EQ(Lines((c.isWin ? "Complete " : "Fail ") + level), 1);
  // A win stores the next level, capped at 30, and a loss keeps the number: winning 5 stores 6,
  // losing 4 stores 4.
  EXPECT_EQ(h->prefs.GetInt("CurrentLevelKey", -1),
            c.isWin ? std::min(c.level + 1, 30) : c.level);
  EXPECT_TRUE(Level()->GetNode()->Find(c.isWin ? "Won" : "Lost")->ActiveSelf());

  h->RunFor(0.95);
  EXPECT_EQ(Interstitials(), 0);
  h->RunFor(0.1);  // 1.05 s: the level has called back
  EXPECT_EQ(Interstitials(), c.requestsInterstitial ? 1 : 0);
  EXPECT_FALSE(PopupShown());
  EXPECT_TRUE(BarShown());
  EXPECT_TRUE(InPlay());

  h->RunFor(0.9);  // 1.95 s
  EXPECT_FALSE(PopupShown());
  EXPECT_TRUE(BarShown());
  h->RunFor(0.1);  // 2.05 s: the bar gives way to the popup
  EXPECT_TRUE(PopupShown());
  EXPECT_FALSE(OtherPopupShown());
  EXPECT_FALSE(BarShown());
  EXPECT_FALSE(InPlay());

  // Waits well past the popup to show that the request is not repeated. The sum over both kinds
  // also rules out one of the wrong kind.
  h->RunFor(3);
  EXPECT_EQ(Interstitials(), c.requestsInterstitial ? 1 : 0);
  EXPECT_EQ(Lines("ShowInterstitial: ShowWin") + Lines("ShowInterstitial: ShowLose"),
            c.requestsInterstitial ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowOutcome, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class FlowSecondOutcome : public flowtest::FlowScene {};

TEST_F(FlowSecondOutcome, IsIgnoredWhicheverCameFirst) {
  for (bool winFirst : {true, false}) {
    SCOPED_TRACE(winFirst ? "win first" : "lose first");
    Boot(5, 5);
    Play(5);
    // Member pointers let the same steps run in both orders.
    auto first = winFirst ? &spinsight::GameController::DOWin : &spinsight::GameController::DOLose;
    auto second = winFirst ? &spinsight::GameController::DOLose : &spinsight::GameController::DOWin;
    (game->*first)();
    (game->*second)();
    // Both outcomes are tried again half a second in, before the level's callback at 1 s, to show
    // that a late call neither switches the result nor restarts it.
    h->RunFor(0.5);
    (game->*second)();
    (game->*first)();
    EXPECT_EQ(Level()->isWin, winFirst);
    EXPECT_EQ(Level()->isLose, !winFirst);
    EXPECT_EQ(Lines("Complete 05"), winFirst ? 1 : 0);
    EXPECT_EQ(Lines("Fail 05"), winFirst ? 0 : 1);
    EXPECT_EQ(h->prefs.GetInt("CurrentLevelKey", -1), winFirst ? 6 : 5) << "progress once";
    EXPECT_FALSE(Level()->GetNode()->Find(winFirst ? "Lost" : "Won")->ActiveSelf());
    h->RunFor(3);
    EXPECT_EQ(WinShown(), winFirst);
    EXPECT_EQ(LoseShown(), !winFirst);
    // Exactly one in either order: the level number is 6 after the win and 5 after the loss, both
    // high enough for a request.
    EXPECT_EQ(Lines("ShowInterstitial: ShowWin") + Lines("ShowInterstitial: ShowLose"), 1);
  }
}

// The scene is booted but no level is played, so both calls must leave the popups closed and the
// stored level at 5.
TEST_F(FlowSecondOutcome, NothingHappensWithoutALevel) {
  Boot(5, 5);
  game->DOWin();
  game->DOLose();
  h->RunFor(3);
  EXPECT_FALSE(WinShown());
  EXPECT_FALSE(LoseShown());
  EXPECT_EQ(h->prefs.GetInt("CurrentLevelKey", -1), 5);
}

TEST_F(FlowSecondOutcome, ALevelLeftBeforeItsPopupIsDueOpensNoPopup) {
  Boot(5, 5);
  Play(5);
  game->DOWin();
  // Stops between the level's callback at 1 s and the popup at 2 s. The further second after
  // loading level 6 passes the moment the popup was due.
  h->RunFor(1.5);
  game->LoadLevel(6);  // e.g. a level button pressed through the popup's dim layer
  h->RunFor(1.0);
  EXPECT_FALSE(WinShown());
  EXPECT_TRUE(InPlay());
  EXPECT_EQ(LoadedName(), "Level_6");
}

}  // namespace
