// The bar's two rewarded actions: the shared guard, and what the skip and the hint do once
// a rewarded video has paid out.
#include <gtest/gtest.h>

#include <functional>

#include "audio/sound_manager.h"
#include "engine/audio/audio_source.h"
#include "flow_scene.h"
#include "sdk/ads/test_ad_network.h"
#include "sdk/services.h"

namespace {

using spinsight::GameController;

// Each case applies a single change to a level already in play, so a refusal can only come from
// that change. The first case changes nothing and shows that the guard does let requests through.
struct GuardCase {
  const char* name;
  std::function<void(flowtest::FlowScene&, GameController&)> arrange;
  bool isAccepted;
};

class FlowReward : public flowtest::FlowScene {
 protected:
  // Asks for both rewarded actions in one go, so a state that accepts them logs two ShowReward
  // lines and a state that refuses them logs none. A count of one would mean the two actions
  // disagree on the guard.
  void Request() {
    game->OnSkipLevelButtonClick();
    game->WatchHintVideo();
  }
  // With the ad driver on the test network, ready to show a rewarded video.
  void BootWithAds(int level) {
    Boot(level, level);
    ASSERT_NE(h->Instantiate("ads.json"), nullptr);
    h->RunFor(2);
    Play(level);
  }
  // The cast gives null when the scene's ad service is of another type, so check the result before
  // using it.
  sdk::TestAdNetwork* Network() {
    return dynamic_cast<sdk::TestAdNetwork*>(&sdk::Services::Of(*h->scene).Ads());
  }
};

TEST_F(FlowReward, IsRefusedOutsidePlayOnceDecidedWhileMovingOrWhileTheCheckRuns) {
  const GuardCase cases[] = {
      {"in play", [](auto&, auto&) {}, true},
      {"state UI", [](auto&, GameController& g) { g.currentState = GameController::State::UI; }, false},
      {"won", [](auto&, GameController& g) { g.currentLevel->isWin = true; }, false},
      {"lost", [](auto&, GameController& g) { g.currentLevel->isLose = true; }, false},
      {"an item moves", [](flowtest::FlowScene& s, auto&) { s.Hero()->isMoving = true; }, false},
      {"blockSpam", [](auto&, GameController& g) { g.blockSpam = true; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case keeps the flags and log lines of the previous one out of the
    // count.
    Boot(3, 3);
    Play(3);
    c.arrange(*this, *game);
    Request();
    EXPECT_EQ(Lines("ShowReward"), c.isAccepted ? 2 : 0);
  }
  Boot(3, 3);
  Request();  // no level loaded
  EXPECT_EQ(Lines("ShowReward"), 0);
}

TEST_F(FlowReward, APaidSkipGoesOnToTheNextLevelWithoutCountingAWin) {
  BootWithAds(5);
  ui->gamePlay->OnClickSkipLevel();
  EXPECT_EQ(Lines("ShowReward"), 1);
  // Four seconds in, the video has been requested but has not paid out, so the level must be
  // unchanged. The next three seconds cover the payout and the load of Level_6.
  h->RunFor(4);
  EXPECT_EQ(LoadedName(), "Level_5") << "nothing before the reward";
  h->RunFor(3);
  EXPECT_EQ(LoadedName(), "Level_6");
  EXPECT_EQ(game->currentLevelID, 6);
  EXPECT_EQ(h->prefs.GetInt("CurrentLevelKey", -1), 6);
  // The furthest level was booted as 5, so reading 6 here shows that a skip also moves the stored
  // progress on.
  EXPECT_EQ(h->prefs.GetInt("BiggestPlayLevelKey", -1), 6);
  EXPECT_EQ(Lines("Complete 05"), 0);
  EXPECT_TRUE(InPlay());
}

TEST_F(FlowReward, APaidHintPlaysItsSoundShowsTheHintAndIsReported) {
  BootWithAds(3);
  ASSERT_TRUE(ui->hintObj->ActiveSelf());
  game->WatchHintVideo();
  // Stepping frame by frame stops at the moment the hint appears, and the limit of 600 frames
  // turns a reward that never comes into a failed assertion instead of an endless loop.
  int frames = 0;
  while (!Level()->isShowedHint && frames++ < 60 * 10) h->Frame();
  ASSERT_TRUE(Level()->isShowedHint);
  EXPECT_EQ(spinsight::SoundManager::instance->audioSource->OneShotCount(), 1u);
  EXPECT_FALSE(ui->hintObj->ActiveSelf());
  EXPECT_TRUE(Level()->GetNode()->Find("Step/Arrow")->ActiveSelf());
  EXPECT_EQ(Lines("Watch Hint 03"), 1);
  EXPECT_EQ(LoadedName(), "Level_3");
}

TEST_F(FlowReward, NoRewardNoAction) {
  BootWithAds(5);
  ASSERT_NE(Network(), nullptr);
  Network()->SetRewardGranted(false);
  game->OnSkipLevelButtonClick();
  game->WatchHintVideo();
  // Twelve seconds is well past the seven in which a paid skip reaches the next level, so an
  // unchanged level is not just a check made too early.
  h->RunFor(12);
  EXPECT_EQ(LoadedName(), "Level_5");
  EXPECT_FALSE(Level()->isShowedHint);
  EXPECT_EQ(h->prefs.GetInt("CurrentLevelKey", -1), 5);
}

}  // namespace
