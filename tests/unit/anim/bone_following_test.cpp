// Bone followers: a node kept on a bone over frames, in the world and inside a canvas.
#include <gtest/gtest.h>

#include "anim_harness.h"
#include "engine/anim/bone_follower.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/ui/rect_transform.h"

namespace {

using anim_test::AnimScene;
using anim_test::ExpectNear;
using engine::BoneFollower;
using engine::Node;
using engine::SkeletonAnimation;

// Builds a "Stage" node holding the label and the walker, in the order that followerFirst picks,
// so that a test can have either one created first. followerFields is pasted straight after a
// comma inside the component object, so it must hold at least one complete JSON member without a
// trailing comma.
std::string Stage(bool followerFirst, const char* followerFields) {
  const std::string label = std::string(R"({"name": "Label", "position": [0, 0, -3],
      "components": [{"kind": "BoneFollower", "skeletonAnimation": "Walker", )") +
                            followerFields + "}]}";
  const std::string walker = anim_test::kWalkerTemplate;
  return R"({"name": "Stage", "children": [)" +
         (followerFirst ? label + "," + walker : walker + "," + label) + "]}";
}

// Whichever is created first, the follower must sit on the bone as posed this frame.
class BoneFollowing : public AnimScene, public ::testing::WithParamInterface<bool> {};

TEST_P(BoneFollowing, NodeSitsOnTheBoneEveryFrame) {
  ASSERT_TRUE(Spawn(Stage(GetParam(), R"("boneName": "body", "followRotation": true)")));
  Node* label = scene.Find("Stage/Label");
  Node* body = scene.Find("Stage/Walker/root/body");
  ASSERT_TRUE(label && body);
  // Nine quarter-second frames reach t = 2.25, past the end of the two-second walk, so the
  // follower is also checked across the jump back to the start of the loop.
  for (int frame = 1; frame <= 9; ++frame) {
    Frame();
    SCOPED_TRACE("frame " + std::to_string(frame));
    ExpectNear(label->Position(), body->Position().XY());
    // The difference is normalised because equal directions may be reported a full turn apart.
    EXPECT_NEAR(engine::NormalizeAngle(label->EulerAngles().z - body->EulerAngles().z), 0, 1e-3);
    EXPECT_EQ(label->Position().z, -3);  // depth is the follower's own
  }
  EXPECT_TRUE(listError.empty());
}

INSTANTIATE_TEST_SUITE_P(CreationOrder, BoneFollowing, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "FollowerFirst" : "SkeletonFirst";
                         });

class BoneFollowerSwitch : public AnimScene {};

TEST_F(BoneFollowerSwitch, DisabledFollowerStaysWhereItWasAndCatchesUpWhenEnabled) {
  ASSERT_TRUE(Spawn(Stage(false, R"("boneName": "hand")")));
  Node* label = scene.Find("Stage/Label");
  Node* hand = scene.Find("Stage/Walker/root/body/hand");
  auto* follower = label->GetComponent<BoneFollower>();
  Frames(1);
  // Read after one followed frame. By the last check, four frames in (t = 1), the walk has turned
  // the body by 90° and the hand with it, so an unchanged angle shows that the turn was not taken
  // over.
  const float rotation = label->EulerAngles().z;
  follower->enabled = false;
  const engine::Vec3 left = label->Position();
  Frames(2);
  // The walk moves the body half a unit per frame, so two frames carry the hand about 1 unit.
  // Without this check, the next one would also pass for a bone that stood still.
  EXPECT_GT(Distance(hand->Position(), left), 0.5f);  // the bone moved on...
  EXPECT_EQ(label->Position(), left);                 // ...the label did not
  follower->enabled = true;
  Frame();
  ExpectNear(label->Position(), hand->Position().XY());
  EXPECT_EQ(label->EulerAngles().z, rotation);  // followRotation is off
}

// Three frames must give one error line in total, not one per frame, and the label keeps the x and
// y written in its template.
TEST_F(BoneFollowerSwitch, UnknownBoneLogsOnceAndLeavesTheNode) {
  ASSERT_TRUE(Spawn(Stage(false, R"("boneName": "tail")")));
  Frames(3);
  ASSERT_EQ(listError.size(), 1u);
  EXPECT_NE(listError[0].find("no bone 'tail'"), std::string::npos) << listError[0];
  ExpectNear(scene.Find("Stage/Label")->Position(), {0, 0});
}

TEST_F(BoneFollowerSwitch, DestroyedSkeletonLeavesTheFollowerIdle) {
  ASSERT_TRUE(Spawn(Stage(true, R"("boneName": "body")")));
  Frames(2);
  Node* label = scene.Find("Stage/Label");
  scene.Find("Stage/Walker")->Destroy();
  Frame();  // the skeleton still plays this frame and goes at its end
  const engine::Vec3 last = label->Position();
  Frames(3);
  // The reference must turn empty once its target is gone, so that the follower has nothing stale
  // to read in the later frames.
  EXPECT_FALSE(label->GetComponent<BoneFollower>()->skeletonAnimation);
  EXPECT_EQ(label->Position(), last);
}

// The level badge: a skeleton inside a canvas, the number anchored to the badge's corner.
class CanvasBoneFollowing : public AnimScene {};

// The number is anchored to the badge's corner while the bone is placed from the badge's centre,
// so the follower has to allow for the anchor offset. It names no skeletonAnimation and must find
// the one on its parent.
TEST_F(CanvasBoneFollowing, UiElementSitsOnTheBoneInCanvasSpace) {
  ASSERT_TRUE(Spawn(R"({"name": "Canvas", "components": [{"kind": "Canvas"}], "children": [
    {"name": "Badge", "position": [100, 50, 0], "scale": 20, "components": [
       {"kind": "RectTransform", "sizeDelta": [200, 200]},
       {"kind": "SkeletonAnimation", "skeletonData": "anim/walker", "animationName": "walk"}],
     "children": [{"name": "Number", "components": [
       {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [40, 30]},
       {"kind": "BoneFollower", "boneName": "hand", "followRotation": true}]}]}]})"));
  Node* number = scene.Find("Canvas/Badge/Number");
  Node* hand = scene.Find("Canvas/Badge/root/body/hand");
  ASSERT_TRUE(number && hand);
  for (int frame = 1; frame <= 6; ++frame) {
    Frame();
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Both matrices are taken in canvas space, which makes them comparable although the two nodes
    // have different parents.
    const engine::Affine onBone = engine::UiLayout::InCanvas(*hand).matrix;
    const engine::Affine placed = engine::UiLayout::InCanvas(*number).matrix;
    EXPECT_NEAR(placed.tx, onBone.tx, 1e-3);
    EXPECT_NEAR(placed.ty, onBone.ty, 1e-3);
    EXPECT_NEAR(engine::NormalizeAngle(placed.RotationDeg() - onBone.RotationDeg()), 0, 1e-3);
  }
  // At t = 1.5 the body is at [1, 1] turned 90°, the hand [1, 0] further:
  // badge centre + 20 × (1, 2).
  const engine::Affine placed = engine::UiLayout::InCanvas(*number).matrix;
  // These literals catch both matrices being wrong in the same way: the badge centre (460, 690)
  // plus (20, 40) gives (480, 730). They hold only for the six frames run above.
  EXPECT_NEAR(placed.tx, 360 + 100 + 20, 1e-3);
  EXPECT_NEAR(placed.ty, 640 + 50 + 40, 1e-3);
  EXPECT_TRUE(listError.empty());
}

}  // namespace
