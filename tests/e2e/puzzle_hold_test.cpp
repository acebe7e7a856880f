// A spin held when the level stops taking input, through the game binary.
#include <gtest/gtest.h>

#include "screens_rig.h"

namespace {

using e2e_screens::Game;

// The reference points into `dump`, so the dump must outlive it. Only the first spin is read, and
// nothing here checks that there is one.
const nlohmann::json& Spin(const nlohmann::json& dump) { return dump["spins"][0]; }

bool IsAnyItemMoving(const nlohmann::json& dump) {
  // An item without a "moving" key counts as standing still, and an empty list gives false.
  for (const auto& item : dump["items"])
    if (item.value("moving", false)) return true;
  return false;
}

TEST(PuzzleHold, AHoldIsEndedWhenAnItemStartsWalkingAndALaterTapFarAwayTurnsNothing) {
  Game game("hold_walk", {{8, "collect"}});
  const auto run = game.Run("hold_through_walk.script",
                            {{"FirstOpenKey", 0}, {"CurrentLevelKey", 8}, {"BiggestPlayLevelKey", 8}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 3u);
  const auto& walking = run.dumps[0];
  const auto& walked = run.dumps[1];
  const auto& tapped = run.dumps[2];
  // Without an item on the move here, the checks on the hold below would say nothing about
  // walking.
  ASSERT_TRUE(IsAnyItemMoving(walking)) << "the release comes while the hero walks";
  EXPECT_FALSE(Spin(walking)["held"]);
  EXPECT_FLOAT_EQ(Spin(walking)["angle"].get<float>(), 90.0f) << "snapped where it was";
  ASSERT_FALSE(IsAnyItemMoving(walked));
  EXPECT_FALSE(Spin(walked)["held"]);
  EXPECT_EQ(walked["screen"], "play") << "the level goes on after the collect";
  EXPECT_FALSE(Spin(tapped)["held"]);
  // The same 90 degrees as in the first dump, so neither the walk nor the tap has changed the
  // angle.
  EXPECT_FLOAT_EQ(Spin(tapped)["angle"].get<float>(), 90.0f) << "a tap off the spin turns nothing";
}

}  // namespace
