// The target check: what a mover can see along its straight lines, and which target it claims.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/collider_2d.h"
#include "puzzle_harness.h"

namespace puzzle_test {
namespace {

class TargetCheck : public PuzzleScene {
 protected:
  // Runs one check of `mover` over `targets` and says what it claimed ("" for nothing).
  std::string Claims(DynamicItem& mover, const std::vector<std::string>& targets) {
    mover.listTarget.clear();
    for (const std::string& path : targets) mover.listTarget.push_back(At<StaticItem>(path));
    int reports = 0;
    mover.CheckTarget([&reports] { ++reports; });
    if (!mover.hasTarget) {
      EXPECT_EQ(reports, 1) << "a check that claims nothing reports at once";
      EXPECT_FALSE(mover.isMoving);
      return "";
    }
    EXPECT_EQ(reports, 0) << "a claim reports once its move is over";
    EXPECT_TRUE(mover.isMoving);
    return mover.currentTarget->GetNode()->Name();
  }
};

TEST_F(TargetCheck, TheFirstVisibleTargetInListOrderWinsWhateverItsDistance) {
  struct Case {
    std::vector<std::string> order;
    const char* claimed;
  };
  // From the hero the flag is 3.8 units away and the coin 1.3; both are in plain view.
  const Case cases[] = {
      {{"Goal", "Coin"}, "Goal"},
      {{"Coin", "Goal"}, "Coin"},
      {{"Bone", "Goal", "Coin"}, "Goal"},  // the bone is hidden, so the next one counts
  };
  for (const Case& c : cases) {
    Load(4);
    EXPECT_EQ(Claims(*At<DynamicItem>("Hero"), c.order), c.claimed) << c.order.front();
  }
}

// Level 3: the hero at SpinA's centre looks across the gap at the flag on SpinB.
TEST_F(TargetCheck, ALineIsHiddenByItemsThirdSpinsAndWallsButNotByTheTwoPressAreas) {
  struct Case {
    const char* what;
    float angleA;
    float angleB;
    std::function<void()> arrange;
    bool isSeen;
  };
  const auto park = [this](const char* path) {
    return [this, path] { NodeAt(path)->SetPosition({0, 0, 0}); };
  };
  const Case cases[] = {
      {"both walls turned away: through both press areas", 90, 90, nullptr, true},
      {"both walls turned away the other way", -90, 180, nullptr, true},
      {"the mover's own spin's wall", 0, 90, nullptr, false},
      {"the target's spin's wall", 90, 0, nullptr, false},
      {"an item in the gap", 90, 90, park("Rock"), false},
      {"a third spin's press area in the gap", 90, 90, park("SpinC"), false},
  };
  for (const Case& c : cases) {
    Load(3);
    auto* spinA = At<RotateObject>("SpinA");
    auto* spinB = At<RotateObject>("SpinB");
    SetAngle(*spinA, c.angleA);
    SetAngle(*spinB, c.angleB);
    if (c.arrange) c.arrange();
    EXPECT_EQ(Claims(*At<DynamicItem>("SpinA/Holder/Hero"), {"SpinB/Holder/Goal"}),
              c.isSeen ? "Goal" : "")
        << c.what;
    // Every collider the check switched off is on again.
    EXPECT_TRUE(spinA->col->IsEnabled()) << c.what;
    EXPECT_TRUE(spinB->col->IsEnabled()) << c.what;
  }
}

// Level 4: the flag and the spike stand between the pet and the bone; the pit stands between
// the hero and the bone.
TEST_F(TargetCheck, AFollowerNeitherClaimsNorIsHiddenByAWinOrLoseItem) {
  struct Case {
    const char* mover;
    std::vector<std::string> targets;
    const char* claimed;
  };
  const Case cases[] = {
      {"Pet", {"Goal", "Bone"}, "Bone"},  // skips the flag in plain view, sees past the spike
      {"Pet", {"Spike"}, ""},
      {"Hero", {"Bone"}, ""},  // the pit hides the bone from the main character
      {"Hero", {"Goal"}, "Goal"},
  };
  for (const Case& c : cases) {
    Load(4);
    auto* mover = At<DynamicItem>(c.mover);
    EXPECT_EQ(Claims(*mover, c.targets), c.claimed) << c.mover << " " << c.targets.front();
    for (const char* path : {"Goal", "Spike", "Pit"})
      EXPECT_TRUE(At<StaticItem>(path)->col->IsEnabled()) << path;
    EXPECT_TRUE(mover->col->IsEnabled());
  }
}

TEST_F(TargetCheck, AnEmptyListReportsAtOnceAndChangesNothing) {
  Load(4);
  auto* hero = At<DynamicItem>("Hero");
  hero->isMoving = true;
  const engine::Vec3 before = hero->GetNode()->Position();
  EXPECT_EQ(Claims(*hero, {}), "");
  EXPECT_EQ(hero->GetNode()->Position(), before);
  EXPECT_EQ(hero->GetNode()->Parent(), level->GetNode());
}

}  // namespace
}  // namespace puzzle_test
