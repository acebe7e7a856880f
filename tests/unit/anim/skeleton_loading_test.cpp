// Skeleton files: what loads from the fixture, and the errors for wrong documents.
#include <gtest/gtest.h>

#include "anim_harness.h"
#include "engine/anim/skeleton_data.h"

namespace {

using anim_test::AnimScene;
using engine::SkeletonData;

class SkeletonLoading : public AnimScene {};

TEST_F(SkeletonLoading, FixtureLoadsThroughTheResourceLoaderWithoutExtension) {
  auto data = loader.Load<SkeletonData>("anim/walker");
  ASSERT_TRUE(data) << (listError.empty() ? "" : listError.front());
  // The checks below index bones by their place in the file; a parent is stored as such an index,
  // the same kind of value that FindBone returns.
  ASSERT_EQ(data->Bones().size(), 3u);
  EXPECT_EQ(data->Bones()[2].name, "hand");
  EXPECT_EQ(data->Bones()[2].parent, data->FindBone("body"));
  EXPECT_EQ(data->Bones()[2].scale, (engine::Vec2{2, 2}));  // one number scales both axes
  EXPECT_EQ(data->Bones()[2].rotation, 90);

  ASSERT_EQ(data->Slots().size(), 2u);
  EXPECT_EQ(data->Slots()[0].name, "torso");  // draw order as listed
  EXPECT_EQ(data->Slots()[0].color, (engine::Color{1, 0, 0, 1}));
  ASSERT_TRUE(data->Slots()[1].sprite);
  EXPECT_EQ(data->Slots()[1].sprite->PixelSize(), (engine::Vec2{4, 4}));

  const auto* walk = data->FindAnimation("walk");
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->duration, 2);
  // Without "duration" an animation lasts until its last key.
  ASSERT_TRUE(data->FindAnimation("wave"));
  EXPECT_EQ(data->FindAnimation("wave")->duration, 0.5f);
  // An unknown name gives null without logging, as the empty error list below confirms.
  EXPECT_FALSE(data->FindAnimation("run"));
  EXPECT_TRUE(listError.empty());
}

TEST_F(SkeletonLoading, PoseAddsAnimatedValuesToTheSetUpPose) {
  auto data = loader.Load<SkeletonData>("anim/walker");
  ASSERT_TRUE(data);
  engine::SkeletonPose pose;
  // Time 1 is the middle of the two-second walk. The scale keys ease in there: in-quad turns 0.5
  // into 0.25, so x is 1 + 0.25 × 2 = 1.5 and y is 1 + 0.25 × 1 = 1.25, before the set-up factor
  // of 2.
  data->ComputePose(data->FindAnimation("walk"), 1.0f, pose);
  const int body = data->FindBone("body"), hand = data->FindBone("hand");
  EXPECT_EQ(pose.listBone[body].position, (engine::Vec2{2, 1}));  // set-up [0, 1] + key [2, 0]
  EXPECT_EQ(pose.listBone[body].rotation, 90);
  // Scale multiplies: set-up 2 × in-quad half way from 1 to [3, 2] (1.5, 1.25).
  EXPECT_NEAR(pose.listBone[hand].scale.x, 3.0f, 1e-5);
  EXPECT_NEAR(pose.listBone[hand].scale.y, 2.5f, 1e-5);
  EXPECT_EQ(pose.listBone[hand].rotation, 90);  // not keyed: set-up
  EXPECT_NEAR(pose.listSlotColor[0].a, 0.5f, 1e-6);
  EXPECT_EQ(pose.listSlotColor[0].r, 1);  // alpha leaves the colour alone

  // A null animation means the set-up pose. The same pose object is passed again on purpose:
  // values left from the walk, such as the moved body and the half-faded torso, must all be
  // overwritten.
  data->ComputePose(nullptr, 1.0f, pose);
  EXPECT_EQ(pose.listBone[body].position, (engine::Vec2{0, 1}));
  EXPECT_EQ(pose.listSlotColor[0].a, 1);
}

struct BadDocument {
  const char* json;
  const char* reason;  // a piece of the error text
};

// Each document must be refused, with an error that starts with the file label and contains the
// reason. No loader is passed, which is enough here because none of these documents names a
// sprite.
TEST_F(SkeletonLoading, WrongDocumentsFailNamingTheEntry) {
  // 50000 nested arrays must be stopped by the depth limit and not by running out of stack. The
  // string has to outlive the table below, which keeps only a pointer to its characters.
  const std::string deep = R"({"bones": )" + std::string(50000, '[') + std::string(50000, ']') + "}";
  // Each entry is meant to break one rule, so the expected text shows which check refused it.
  // Paths in the messages count from zero: rotate[1] is the second key, at 0.5 after a key at 1.
  // The last entry is valid JSON, but 1e400 is beyond what a double can hold.
  const BadDocument cases[] = {
      {R"({"bones": []})", "'bones' must be a non-empty array"},
      {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
       "bones[0]: parent 'b' is not a bone listed before it"},
      {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "bone 'a' appears twice"},
      {R"({"bones": [{"name": "a", "rotaton": 5}]})", "bones[0]: unknown key 'rotaton'"},
      {R"({"bones": [{"name": "a", "position": [1]}]})", "position must be [x, y]"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})",
       "slots[0]: bone 'x' does not exist"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "#12"}]})",
       "colour '#12'"},
      {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"a": {"rotate": [
          {"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}}}}})",
       "animations.go.bones.a.rotate[1]: keys must be in time order"},
      {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"a": {"rotate": [
          {"time": 0, "value": 0, "curve": "bouncy"}]}}}}})",
       "rotate[0]: 'curve' must be"},
      {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"b": {}}}}})",
       "animations.go.bones.b: bone 'b' does not exist"},
      {R"({"bones": [{"name": "a"}], "animations": {"go": {"slots": {"s": {}}}}})",
       "slot 's' does not exist"},
      {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"a": {"translate": [
          {"time": 0, "value": 3}]}}}}})",
       "translate[0]: 'value' must be [x, y]"},
      {R"({"bones": [{"name": "a"}], "animations": {"go": {"duration": -1}}})",
       "'duration' must not be negative"},
      {R"({"bones": )", "not valid JSON"},
      {deep.c_str(), "nested deeper than 64 levels"},
      {R"({"bones": [{"name": "a", "rotation": 1e400}]})", "a number is out of range"},
  };
  for (const BadDocument& c : cases) {
    // A fresh string for each case, so that text from an earlier failure cannot satisfy a later
    // one.
    std::string error;
    EXPECT_FALSE(SkeletonData::ParseText(c.json, "bad.json", nullptr, error)) << c.json;
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Two ways of failing are compared: ParseText hands its error back through the string and logs
// nothing, while a failed Load through the loader writes exactly one line naming the asset.
TEST_F(SkeletonLoading, MissingSlotSpriteFailsTheSkeletonWithOneErrorLine) {
  std::string error;
  EXPECT_FALSE(SkeletonData::ParseText(
      R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "sprite": "anim/nope"}]})",
      "hero.json", &loader, error));
  EXPECT_NE(error.find("slots[0]: sprite 'anim/nope'"), std::string::npos) << error;
  EXPECT_TRUE(listError.empty());  // described, not logged: the caller decides

  EXPECT_FALSE(loader.Load<SkeletonData>("anim/missing"));
  ASSERT_EQ(listError.size(), 1u);
  EXPECT_NE(listError[0].find("anim/missing"), std::string::npos);
}

}  // namespace
