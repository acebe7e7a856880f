// Colliders switched on and off many times, with or without a step in between, are always
// reported exactly when they are on.
#include "physics_fixture.h"

namespace {

TEST_F(PhysicsTest, ManyTogglesKeepQueriesExact) {
  auto* a = AddCircle(MakeNode("a", {0, 0, 0}), 1);
  auto* b = AddBox(MakeNode("b", {3, 0, 0}), {1, 1});
  for (int i = 0; i < 3000; ++i) {
    const bool aOn = i % 2 == 0, bOn = i % 3 != 0;
    a->SetEnabled(aOn);
    b->GetNode()->SetActive(bOn);
    ASSERT_EQ(physics.OverlapPoint({0, 0}), aOn ? a : nullptr) << i;
    ASSERT_EQ(CastFirst({-5, 0}, {5, 0}), aOn ? a : (bOn ? static_cast<engine::Collider2D*>(b)
                                                          : nullptr))
        << i;
    if (i % 500 == 0) physics.SyncAndStep();  // long stretches without a step too
  }
}

TEST_F(PhysicsTest, ToggleWithoutAQueryInBetweenLeavesNoTrace) {
  auto* a = AddCircle(MakeNode("a"), 1);
  for (int i = 0; i < 100; ++i) {
    a->SetEnabled(false);
    a->SetEnabled(true);
  }
  EXPECT_EQ(physics.OverlapPoint({0, 0}), a);
  a->enabled = false;  // the component flag itself is the switch
  EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
  EXPECT_FALSE(a->IsEnabled());
}

TEST_F(PhysicsTest, ColliderMovedWhileOffIsFoundAtItsNewPlaceWhenOn) {
  auto* a = AddBox(MakeNode("a"), {1, 1});
  EXPECT_EQ(physics.OverlapPoint({0, 0}), a);
  a->SetEnabled(false);
  EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
  a->GetNode()->SetLocalPosition({5, 0, 0});
  a->GetNode()->SetLocalEulerAngles({0, 0, 30});
  a->size = {2, 2};
  EXPECT_EQ(physics.OverlapPoint({5, 0}), nullptr);
  a->SetEnabled(true);
  EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(physics.OverlapPoint({5.9f, 0}), a);
}

}  // namespace
