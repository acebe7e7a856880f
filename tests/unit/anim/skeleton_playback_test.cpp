// Playing a skeleton: bone nodes, set-up pose, keyed poses over frames, looping, switching.
#include <gtest/gtest.h>

#include "anim_harness.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/render/sprite_renderer.h"

namespace {

using anim_test::AnimScene;
using anim_test::ExpectNear;
using engine::Node;
using engine::SkeletonAnimation;

class SkeletonPlayback : public AnimScene {
 protected:
  // Gives null both when the template fails to spawn and when its root has no SkeletonAnimation.
  // Callers assert on the result themselves, because a fatal gtest assertion cannot be used in a
  // function that returns a value.
  SkeletonAnimation* SpawnWalker(const char* json = anim_test::kWalkerTemplate) {
    Node* node = Spawn(json);
    return node ? node->GetComponent<SkeletonAnimation>() : nullptr;
  }
};

// No animationName, so nothing plays. The node is moved and turned so that bone positions come out
// right only if they pass through its transform.
const char* kStillWalker = R"({
  "name": "Walker", "position": [10, 0, 0], "rotation": 90,
  "components": [{"kind": "SkeletonAnimation", "skeletonData": "anim/walker"}]
})";

TEST_F(SkeletonPlayback, BoneNodesTakeTheSetUpPoseUnderTheSkeletonNode) {
  SkeletonAnimation* anim = SpawnWalker(kStillWalker);
  ASSERT_TRUE(anim);
  EXPECT_FALSE(anim->CurrentAnimation());
  Node* hand = scene.Find("Walker/root/body/hand");
  ASSERT_TRUE(hand);
  EXPECT_EQ(anim->FindBone("hand"), hand);
  EXPECT_FALSE(anim->FindBone("tail"));
  // body sits at [0, 1] in the turned walker: (9, 0); hand at [1, 0] from it, turned twice.
  ExpectNear(scene.Find("Walker/root/body")->Position(), {9, 0});
  // The walker's quarter turn takes the body's [0, 1] to (-1, 0) and the hand's [1, 0] to (0, 1).
  // From (10, 0) that gives (9, 0) and then (9, 1).
  ExpectNear(hand->Position(), {9, 1});
  // The walker's 90° and the hand's own 90° add up to a half turn, which may be reported as 180 or
  // -180.
  EXPECT_NEAR(std::abs(hand->EulerAngles().z), 180, 1e-3);
  ExpectNear(hand->LossyScale(), {2, 2});
  Frames(3);  // nothing plays: the pose holds
  ExpectNear(hand->Position(), {9, 1});
  EXPECT_TRUE(listError.empty());
}

TEST_F(SkeletonPlayback, SlotNodesShowTheirSpritesOnTheirBonesInDrawOrder) {
  SkeletonAnimation* anim = SpawnWalker();
  ASSERT_TRUE(anim);
  Node* slots = scene.Find("Walker/Slots");
  ASSERT_TRUE(slots);
  // The slot nodes sit together under "Slots" and not under their bones. Their child order is the
  // draw order, and their transforms have to be brought onto the bones, which the loop below
  // checks.
  ASSERT_EQ(slots->ChildCount(), 2u);
  EXPECT_EQ(slots->Child(0)->Name(), "torso");
  EXPECT_EQ(slots->Child(1)->Name(), "glove");
  // SlotDrawing returns a more general type; the cast gives null if the slot is drawn by something
  // other than a sprite renderer.
  auto* torso = dynamic_cast<engine::SpriteRenderer*>(anim->SlotDrawing("torso"));
  ASSERT_TRUE(torso);
  EXPECT_TRUE(torso->sprite);
  EXPECT_EQ(torso->color, (engine::Color{1, 0, 0, 1}));

  Frames(5);  // t = 1.25: body and hand moved, the torso fades
  for (const char* pair : {"body", "hand"}) {
    SCOPED_TRACE(pair);
    Node* bone = anim->FindBone(pair);
    // Picks the slot from the first letter of the bone name: "body" carries the torso, "hand" the
    // glove.
    Node* slot = anim->FindSlot(pair[0] == 'b' ? "torso" : "glove");
    ExpectNear(slot->Position(), bone->Position().XY());
    EXPECT_NEAR(engine::NormalizeAngle(slot->EulerAngles().z - bone->EulerAngles().z), 0, 1e-3);
    ExpectNear(slot->LossyScale(), bone->LossyScale().XY());
  }
  // The alpha falls from 1 to 0 over the two-second walk, so 1.25 s leaves 0.375.
  EXPECT_NEAR(torso->color.a, 1 - 1.25f / 2, 1e-5);
  EXPECT_EQ(torso->color.r, 1);
}

struct PoseAtFrame {
  int frame;  // quarter seconds since creation
  engine::Vec2 bodyPosition;
  float bodyRotation;
};

TEST_F(SkeletonPlayback, LoopingWalkPosesTheBonesFrameByFrameAndWraps) {
  SkeletonAnimation* anim = SpawnWalker();
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->CurrentAnimationName(), "walk");
  Node* body = anim->FindBone("body");
  // Entries must stay in ascending frame order, because the loop only steps forward by the
  // difference from the entry before. The body moves 0.5 per frame: frame 13 is 3.25 s, or 1.25 s
  // into the second round, one frame back from x = 2, which gives 1.5.
  const PoseAtFrame cases[] = {
      {0, {0, 1}, 0},     // the first key, from creation on
      {2, {1, 1}, 0},     // half way to [2, 0]; the rotation is stepped and holds
      {4, {2, 1}, 90},    // second key: the step lands
      {6, {1, 1}, 90},    // on the way back; the last rotate key holds
      {8, {0, 1}, 0},     // t = 2 is the end of the loop: back to the start
      {10, {1, 1}, 0},    // and round again
      {13, {1.5f, 1}, 90},
  };
  int frame = 0;
  for (const PoseAtFrame& c : cases) {
    Frames(c.frame - frame);
    frame = c.frame;
    SCOPED_TRACE("frame " + std::to_string(frame));
    ExpectNear(body->LocalPosition(), c.bodyPosition);
    EXPECT_NEAR(body->LocalEulerAngles().z, c.bodyRotation, 1e-4);
  }
  // Track time runs on past the loop and reads 3.25 s here, although the pose is the one for 1.25
  // s. A looping animation does not count as complete after its first round.
  EXPECT_DOUBLE_EQ(anim->TrackTime(), 13 * kStep);
  EXPECT_FALSE(anim->IsComplete());
}

TEST_F(SkeletonPlayback, TimeScaleSlowsTheTrack) {
  SkeletonAnimation* anim = SpawnWalker();
  ASSERT_TRUE(anim);
  // Four quarter-second frames at half speed advance the animation by 0.5 s, which puts the body
  // half way to its second key.
  anim->timeScale = 0.5f;
  Frames(4);
  EXPECT_FLOAT_EQ(anim->AnimationTime(), 0.5f);
  ExpectNear(anim->FindBone("body")->LocalPosition(), {1, 1});
}

TEST_F(SkeletonPlayback, SetAnimationRestartsAndAOnceAnimationHoldsItsEnd) {
  SkeletonAnimation* anim = SpawnWalker();
  ASSERT_TRUE(anim);
  Frames(3);
  Node* hand = anim->FindBone("hand");
  // The pose must change within this call, since the checks that follow run before the next frame.
  // "wave" lasts 0.5 s and turns the hand from 90° to 0, so one frame gives 45°.
  ASSERT_TRUE(anim->SetAnimation(0, "wave", false));
  EXPECT_EQ(anim->CurrentAnimationName(), "wave");
  // Posed at once: walk's body offset is gone, wave starts at its first key.
  ExpectNear(anim->FindBone("body")->LocalPosition(), {0, 1});
  EXPECT_NEAR(hand->LocalEulerAngles().z, 90, 1e-4);
  Frame();
  EXPECT_NEAR(hand->LocalEulerAngles().z, 45, 1e-4);
  // Carries the track to 1.5 s, well past the end. Without looping, the hand stays at the last key
  // and does not swing back to 90°.
  Frames(5);
  EXPECT_NEAR(hand->LocalEulerAngles().z, 0, 1e-4);
  EXPECT_TRUE(anim->IsComplete());
  EXPECT_TRUE(listError.empty());
}

TEST_F(SkeletonPlayback, UnknownNameOrTrackKeepsTheCurrentAnimationAndLogsOneLine) {
  SkeletonAnimation* anim = SpawnWalker();
  ASSERT_TRUE(anim);
  Frames(2);
  const struct {
    int track;
    const char* name;
    const char* reason;
  } cases[] = {{0, "run", "no animation 'run'"}, {1, "wave", "track 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that the single line counted below belongs to this call.
    listError.clear();
    EXPECT_FALSE(anim->SetAnimation(c.track, c.name, true));
    ASSERT_EQ(listError.size(), 1u);
    EXPECT_NE(listError[0].find(c.reason), std::string::npos) << listError[0];
    EXPECT_NE(listError[0].find("Walker"), std::string::npos) << listError[0];
    EXPECT_EQ(anim->CurrentAnimationName(), "walk");
    EXPECT_DOUBLE_EQ(anim->TrackTime(), 0.5);  // not restarted
  }
  // Two more frames bring the walk from 0.5 s to 1 s, where the body reaches [2, 1]: the refused
  // calls neither stopped nor restarted it.
  Frames(2);
  ExpectNear(anim->FindBone("body")->LocalPosition(), {2, 1});
}

TEST_F(SkeletonPlayback, UnknownInitialAnimationLogsAndShowsTheSetUpPose) {
  SkeletonAnimation* anim = SpawnWalker(R"({"name": "Walker", "components": [
      {"kind": "SkeletonAnimation", "skeletonData": "anim/walker", "animationName": "jog"}]})");
  ASSERT_TRUE(anim);
  // The error is already there before any frame has run, so it comes from creating the component.
  // The component itself survives and stays usable.
  ASSERT_EQ(listError.size(), 1u);
  EXPECT_NE(listError[0].find("keeps the set-up pose"), std::string::npos) << listError[0];
  EXPECT_FALSE(anim->CurrentAnimation());
  Frames(2);
  ExpectNear(anim->FindBone("body")->LocalPosition(), {0, 1});
}

TEST_F(SkeletonPlayback, DestroyingTheComponentTakesItsBoneNodes) {
  SkeletonAnimation* anim = SpawnWalker();
  ASSERT_TRUE(anim);
  Node* walker = anim->GetNode();
  walker->DestroyComponent(anim);
  // The children are counted after a full frame, so nodes removed at the frame's end are gone by
  // then. Zero children covers both the bone root and "Slots"; anim must not be used from here on.
  Frame();
  EXPECT_EQ(walker->ChildCount(), 0u);
  EXPECT_TRUE(scene.Find("Walker"));
}

}  // namespace
