// What follows an arrival: collects (chained, with earned poses and idle swaps), the win with
// its extra action, and the lose with a pose per hazard.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "puzzle/level_sound.h"
#include "puzzle_harness.h"

namespace puzzle_test {
namespace {

using Outcome = PuzzleScene;

// Level 2: every gem asks for another check; the first two collects give the hero a new face.
TEST_F(Outcome, ChainedCollectsTakeTheEarnedPosesInOrderAndReportOnlyTheFirstCheck) {
  struct Step {
    const char* gem;
    const char* pose;
  };
  const Step steps[] = {{"G1", "Smile"}, {"G2", "Grin"}, {"G3", "Grin"}};
  Load(2);
  auto* hero = At<DynamicItem>("Hero");
  int reports = 0;
  hero->CheckTarget([&reports] { ++reports; });
  for (const Step& s : steps) {
    engine::Node* gem = NodeAt(s.gem);
    for (int i = 0; i < 300 && gem->ActiveSelf(); ++i) Frame();
    ASSERT_FALSE(gem->ActiveSelf()) << s.gem;
    EXPECT_EQ(hero->itemBefore, NodeAt(std::string("Hero/") + s.pose)) << s.gem;
    EXPECT_TRUE(hero->itemBefore->ActiveSelf()) << s.gem;
    EXPECT_TRUE(hero->isMoving) << "busy until the chained check " << s.gem;
    // The check that claimed the first gem reports at its collect; chained ones never do.
    EXPECT_EQ(reports, 1) << s.gem;
  }
  EXPECT_FALSE(NodeAt("Hero/Walker")->ActiveSelf());
  EXPECT_TRUE(hero->listPoseEarnItem.empty());
  Wait(0.3f);  // the check after the third gem: the flag is still behind the wall
  EXPECT_FALSE(hero->isMoving);
  EXPECT_FALSE(hero->hasTarget);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(hero->listTarget.size(), 1u);
}

TEST_F(Outcome, EveryCollectSwapsTheOtherItemsToTheirSecondIdlePose) {
  Load(2);
  auto* hero = At<DynamicItem>("Hero");
  auto* goal = At<StaticItem>("Spin1/Holder/Goal");
  engine::Node* sleepy = NodeAt("Spin1/Holder/Goal/Sleepy");
  engine::Node* awake = NodeAt("Spin1/Holder/Goal/Awake");
  hero->CheckTarget({});
  engine::Node* gem = NodeAt("G1");
  while (gem->ActiveSelf()) Frame();
  Frames(11);  // 0.18 s of the 0.2 s
  EXPECT_TRUE(sleepy->ActiveSelf());
  Frames(2);
  EXPECT_FALSE(sleepy->ActiveSelf());
  EXPECT_TRUE(awake->ActiveSelf());
  EXPECT_EQ(goal->itemBefore, awake);
  // The second collect swaps the same node again: it ends up shown.
  gem = NodeAt("G2");
  while (gem->ActiveSelf()) Frame();
  Wait(0.25f);
  EXPECT_TRUE(awake->ActiveSelf());
}

// Level 1 with the way open: the hero walks to the flag, waits a quarter second, cheers for
// half a second (the extra action), then takes its win pose and the level is won.
TEST_F(Outcome, AWinComesAQuarterSecondAfterArrivalAndAfterTheExtraAction) {
  Load(1);
  SetAngle(*At<RotateObject>("Spin1"), 90);
  SetAngle(*At<RotateObject>("SpinSide"), 180);
  SetAngle(*At<RotateObject>("SpinTop"), 90);
  auto* hero = At<DynamicItem>("Spin1/Holder/Hero");
  auto* goal = At<StaticItem>("SpinTop/Holder/Goal");
  engine::Node* confetti = NodeAt("Spin1/Holder/Hero/Cheer/Confetti");
  engine::Node* winPose = NodeAt("Spin1/Holder/Hero/Win");
  engine::Node* open = NodeAt("SpinTop/Holder/Goal/Open");
  EXPECT_FALSE(confetti->ActiveSelf()) << "an extra action hides what it shows until it plays";
  int reports = 0;
  hero->CheckTarget([&reports] { ++reports; });
  ASSERT_EQ(hero->currentTarget, goal);

  const engine::Vec3 point = goal->targetPoint->Position();
  double arrival = -1, outcome = -1, won = -1, opened = -1;
  for (int i = 0; i < 600 && opened < 0; ++i) {
    Frame();
    const double now = clock.TimeExact();
    if (arrival < 0 && Distance(hero->GetNode()->Position(), point) < 1e-4f) arrival = now;
    if (outcome < 0 && !hero->isMoving) {
      outcome = now;
      EXPECT_TRUE(confetti->ActiveSelf());
      EXPECT_EQ(reports, 1) << "the check reports when the extra action starts";
      EXPECT_FALSE(level->isWin);
      EXPECT_FALSE(winPose->ActiveSelf());
    }
    if (won < 0 && level->isWin) {
      won = now;
      EXPECT_TRUE(winPose->ActiveSelf());
      EXPECT_FALSE(confetti->ActiveSelf());
      EXPECT_TRUE(goal->isDetected);
    }
    if (opened < 0 && open->ActiveSelf()) opened = now;
  }
  ASSERT_GT(arrival, 0);
  EXPECT_NEAR(outcome - arrival, 0.25, 1.5 * kFrame);
  EXPECT_NEAR(won - outcome, 0.5, 1.5 * kFrame);
  EXPECT_NEAR(opened - won, 0.3, 1.5 * kFrame) << "the flag's own delay";
  EXPECT_TRUE(hero->listTarget.empty());
  EXPECT_EQ(reports, 1);
  // The level's own part of the win.
  EXPECT_FALSE(NodeAt("Deco/Before")->ActiveSelf());
  EXPECT_TRUE(NodeAt("Deco/Win")->ActiveSelf());
}

// Level 4: the hero walks straight to one hazard.
TEST_F(Outcome, ALoseWithAPoseForTheHazardChangesOnlyTheHeroAndThatHazard) {
  struct Case {
    const char* hazard;
    bool hasEntries;  // the hero's list of poses per hazard
    const char* heroPose;
    const char* loseSound;
    bool isSpikeHit, isPitHit, isPetSad;
  };
  const Case cases[] = {
      {"Spike", true, "LoseSpike", "audio/tone_0_5s", true, false, false},
      {"Pit", true, "LosePit", "audio/tone_1s", false, true, false},
      // No entry for the hazard reached: the ordinary lose finish.
      {"Spike", false, "Lose", "audio/tone_1s", true, true, true},
  };
  for (const Case& c : cases) {
    Load(4);
    auto* hero = At<DynamicItem>("Hero");
    hero->listTarget = {At<StaticItem>(c.hazard)};
    if (!c.hasEntries) hero->multiPoseLose.clear();
    hero->CheckTarget({});
    ASSERT_TRUE(hero->hasTarget) << c.hazard;
    Wait(3);
    EXPECT_TRUE(level->isLose) << c.hazard;
    EXPECT_TRUE(NodeAt(std::string("Hero/") + c.heroPose)->ActiveSelf()) << c.hazard;
    EXPECT_EQ(hero->itemPoseLose, NodeAt(std::string("Hero/") + c.heroPose)) << c.hazard;
    EXPECT_EQ(NodeAt("Spike/Hit")->ActiveSelf(), c.isSpikeHit) << c.hazard;
    EXPECT_EQ(NodeAt("Spike/Idle")->ActiveSelf(), !c.isSpikeHit) << c.hazard;
    EXPECT_EQ(NodeAt("Pit/Hit")->ActiveSelf(), c.isPitHit) << c.hazard;
    EXPECT_EQ(NodeAt("Pet/Sad")->ActiveSelf(), c.isPetSad) << c.hazard;
    EXPECT_EQ(NodeAt("Pet/Idle")->ActiveSelf(), !c.isPetSad) << c.hazard;
    EXPECT_EQ(level->levelSound->loseSound, loader.Load<engine::AudioClip>(c.loseSound))
        << c.hazard;
    EXPECT_TRUE(NodeAt("LoseDeco")->ActiveSelf());
  }
}

TEST_F(Outcome, AFollowerReachingAWinTargetReportsAtOnceWithNoOutcome) {
  Load(4);
  auto* pet = At<DynamicItem>("Pet");
  auto* goal = At<StaticItem>("Goal");
  // Walked there by hand: a follower never claims a win target itself.
  pet->currentTarget = goal;
  int reports = 0;
  pet->currentCallbackComplete = [&reports] { ++reports; };
  pet->isMoving = true;
  pet->StartMove();
  Wait(1.0f);  // 2.3 units: 0.92 s
  EXPECT_FALSE(pet->isMoving);
  EXPECT_EQ(reports, 1);
  ASSERT_EQ(pet->listTarget.size(), 1u);
  EXPECT_EQ(pet->listTarget.front()->GetNode()->Name(), "Bone");
  Wait(0.5f);
  EXPECT_FALSE(level->isWin);
  EXPECT_FALSE(goal->isDetected);
}

}  // namespace
}  // namespace puzzle_test
