// Which spin carries a mover, across one claim and the arrival of the walk that follows it.
#include <algorithm>
#include <string>

#include "puzzle_harness.h"

namespace puzzle_test {
namespace {

class Carriage : public PuzzleScene {
 protected:
  struct State {
    const char* spin;  // parent, or nullptr
    bool isInsideSpin;
    int timesListed;  // in that spin's listItemInsideSpin
    bool isListedLast;
  };

  static void Expect(const DynamicItem& mover, const State& want, const char* when) {
    const char* spin = mover.parent ? mover.parent->GetNode()->Name().c_str() : nullptr;
    if (want.spin == nullptr) {
      EXPECT_EQ(mover.parent, nullptr) << when;
    } else {
      ASSERT_NE(mover.parent, nullptr) << when;
      EXPECT_STREQ(spin, want.spin) << when;
    }
    EXPECT_EQ(mover.isInsideSpin, want.isInsideSpin) << when;
    if (!mover.parent) return;
    const auto& list = mover.parent->listItemInsideSpin;
    EXPECT_EQ(std::count(list.begin(), list.end(), &mover), want.timesListed) << when;
    if (want.isListedLast) {
      EXPECT_EQ(list.back(), &mover) << when;
    }
  }
};

// Level 3: the hero rides SpinA, the pet waits outside, the cup rides SpinB, the pad lies
// outside; the spins face 90 for the spin-to-spin walk so that the walls are out of the way.
TEST_F(Carriage, FollowsTheRulesForEachKindOfMove) {
  struct Case {
    const char* what;
    const char* mover;
    const char* target;
    float angle;
    State afterClaim;
    State afterArrival;
  };
  const Case cases[] = {
      {"from a spin to outside", "SpinA/Holder/Hero", "Pad", 0,
       {nullptr, false, 0, false}, {nullptr, false, 0, false}},
      {"from outside onto a spin", "Pet", "SpinB/Holder3/Cup", 0,
       {"SpinB", true, 1, true}, {"SpinB", true, 1, true}},
      {"from a spin onto another", "SpinA/Holder/Hero", "SpinB/Holder/Goal", 90,
       {"SpinB", false, 0, false}, {"SpinB", true, 1, true}},
  };
  for (const Case& c : cases) {
    Load(3);
    auto* spinA = At<RotateObject>("SpinA");
    SetAngle(*spinA, c.angle);
    SetAngle(*At<RotateObject>("SpinB"), c.angle);
    auto* mover = At<DynamicItem>(c.mover);
    auto* target = At<StaticItem>(c.target);
    mover->listTarget = {target};

    mover->CheckTarget({});
    ASSERT_EQ(mover->currentTarget, target) << c.what;
    Expect(*mover, c.afterClaim, c.what);
    EXPECT_EQ(mover->GetNode()->Parent(), target->GetNode()->Parent()) << c.what;
    EXPECT_EQ(std::count(spinA->listItemInsideSpin.begin(), spinA->listItemInsideSpin.end(),
                         mover),
              0)
        << c.what;

    // Walks end on the target's point, where the arrival step runs.
    const engine::Vec3 point = target->targetPoint->Position();
    for (int i = 0; i < 600 && Distance(mover->GetNode()->Position(), point) > 1e-4f; ++i) Frame();
    Expect(*mover, c.afterArrival, c.what);
  }
}

}  // namespace
}  // namespace puzzle_test
