/*
 * Checks that a child's world position is its local offset turned by the parent's rotation, then
 * shifted: (0, 1) + (1, 2) = (1, 3).
 */
#include <gtest/gtest.h>

#include "engine/core/node.h"

TEST(NodeTransform, ChildWorldPositionFollowsParent) {
  engine::Node parent("p");
  parent.SetLocalPosition({1, 2, 0});
  parent.SetLocalEulerAngles({0, 0, 90});
  auto* child = parent.CreateChild("c");
  child->SetLocalPosition({1, 0, 0});
  EXPECT_NEAR(child->Position().x, 1, 1e-5);
  EXPECT_NEAR(child->Position().y, 3, 1e-5);
}
