// Progress after a win, a paid skip or a loss: what is stored, what the replay loads and
// where going on leads.
#include <gtest/gtest.h>

#include <string>

#include "flow_scene.h"

namespace {

enum class Outcome { Win, Skip, Lose };

struct ProgressCase {
  const char* name;
  int furthest;  // BiggestPlayLevel before playing
  Outcome outcome;
  int level;
  int currentAfter;   // currentLevelID, also stored as CurrentLevel
  int furthestAfter;  // BiggestPlayLevel
  int replayLoads;    // win: ReplayLevel, loss: ReloadLevel; 0 for a skip
  int goOnLoads;      // win: the popup's next button, skip: its own fade; 0: the list
};

const ProgressCase kCases[] = {
    {"Win5WithFurthest9", 9, Outcome::Win, 5, 6, 9, 5, 6},
    {"Win5AsFurthest", 5, Outcome::Win, 5, 6, 6, 5, 6},
    {"Win29", 29, Outcome::Win, 29, 30, 30, 29, 30},
    {"Win30", 30, Outcome::Win, 30, 30, 30, 30, 0},
    {"Skip5WithFurthest9", 9, Outcome::Skip, 5, 6, 9, 0, 6},
    {"Skip29", 29, Outcome::Skip, 29, 30, 30, 0, 30},
    {"Skip30", 30, Outcome::Skip, 30, 30, 30, 0, 0},
    {"Lose4", 4, Outcome::Lose, 4, 4, 4, 4, 0},
    {"Lose6WithFurthest9", 9, Outcome::Lose, 6, 6, 9, 6, 0},
};

class FlowProgress : public flowtest::FlowScene,
                     public ::testing::WithParamInterface<ProgressCase> {
 protected:
  // Plays the case's level to its outcome, up to the moment the popup is open (for a skip:
  // the moment the reward is paid).
  void PlayToOutcome() {
    const ProgressCase& c = GetParam();
    Boot(c.furthest, c.level);
    Play(c.level);
    ASSERT_EQ(LoadedName(), "Level_" + std::to_string(c.level));
    switch (c.outcome) {
      case Outcome::Win: game->DOWin(); break;
      case Outcome::Lose: game->DOLose(); break;
      case Outcome::Skip: game->SkipNewLevel(); return;
    }
    h->RunFor(2.1);
  }
  void ExpectProgress() const {
    const ProgressCase& c = GetParam();
    EXPECT_EQ(game->currentLevelID, c.currentAfter);
    EXPECT_EQ(h->prefs.GetInt("CurrentLevelKey", -1), c.currentAfter);
    EXPECT_EQ(h->prefs.GetInt("BiggestPlayLevelKey", -1), c.furthestAfter);
  }
};

TEST_P(FlowProgress, IsStoredAtOnceThenReplayAndGoingOnFollowIt) {
  const ProgressCase& c = GetParam();
  PlayToOutcome();
  ExpectProgress();
  EXPECT_EQ(game->playBeforeLastLevel, c.level == 29);

  if (c.replayLoads > 0) {
    if (c.outcome == Outcome::Win)
      game->ReplayLevel();
    else
      game->ReloadLevel();
    EXPECT_EQ(LoadedName(), "Level_" + std::to_string(c.replayLoads));
    EXPECT_EQ(game->currentLevelID, c.replayLoads);
    EXPECT_TRUE(InPlay());
    h->Frame();
    EXPECT_EQ(root->Find("Game/Levels")->ChildCount(), 1u) << "one level at a time";
    EXPECT_EQ(h->prefs.GetInt("BiggestPlayLevelKey", -1), c.furthestAfter);
  }
  if (c.outcome == Outcome::Lose) return;  // a loss goes on by replay or by the popup's skip

  PlayToOutcome();
  if (c.outcome == Outcome::Win) ui->winPopup->OnClickNextLevel();
  h->RunFor(0.5);  // the fade covers the screen at 0.45 s
  if (c.goOnLoads > 0) {
    EXPECT_EQ(LoadedName(), "Level_" + std::to_string(c.goOnLoads));
    EXPECT_EQ(game->currentLevelID, c.goOnLoads);
    EXPECT_TRUE(InPlay());
    EXPECT_FALSE(ListShown());
  } else {
    EXPECT_TRUE(ListShown());
    EXPECT_FALSE(InPlay());
    EXPECT_EQ(LoadedName(), "Level_30") << "the finished level stays behind the list";
  }
  ExpectProgress();
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowProgress, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class FlowResume : public flowtest::FlowScene {};

TEST_F(FlowResume, AFreshInstallStartsAtLevelOneAndResumesAtTheFurthestLevel) {
  h = std::make_unique<flowtest::Harness>();
  ASSERT_NE(h->Instantiate("scene.json"), nullptr);
  EXPECT_EQ(spinsight::GameController::instance->currentLevelID, 1);
  h.reset();

  Boot(7);
  EXPECT_EQ(game->currentLevelID, 7);
  EXPECT_FALSE(h->prefs.HasKey("CurrentLevelKey")) << "reading stores nothing";
}

}  // namespace
