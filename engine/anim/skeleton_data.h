#pragma once
// A skeleton: bones in a tree, slots that show a sprite on a bone, and named animations of
// keyframed bone and slot values. Authored as JSON under data/ (docs/skeleton-format.md):
//
//   {"bones": [
//      {"name": "root"},
//      {"name": "body", "parent": "root", "position": [0, 0.5], "rotation": 0, "scale": 1},
//      {"name": "head", "parent": "body", "position": [0, 0.8], "scale": [1, 1.2]}],
//    "slots": [                                     // draw order: first is at the back
//      {"name": "body", "bone": "body", "sprite": "sprites/hero_body", "color": "#FFFFFF"},
//      {"name": "head", "bone": "head", "sprite": "sprites/hero_head"}],
//    "animations": {
//      "walk": {"duration": 1.0,                    // optional: the last key's time
//        "bones": {"body": {
//           "translate": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [0, 0.1]}],
//           "rotate": [{"time": 0, "value": -5, "curve": "outQuad"}, {"time": 1, "value": 5}],
//           "scale": [{"time": 0, "value": 1, "curve": "stepped"}, {"time": 0.5, "value": 1.1}]}},
//        "slots": {"head": {
//           "color": [{"time": 0, "value": "#FFFFFF"}, {"time": 1, "value": [1, 0.5, 0.5, 1]}],
//           "alpha": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}}}}}
//
// Bones list parents before children; a bone without a parent hangs from the skeleton's node.
// Set-up values: position [x, y] (default [0, 0]), rotation in degrees counter-clockwise
// (default 0), scale s or [x, y] (default 1). Animated values are relative to the set-up pose:
// translate adds to the position, rotate adds degrees (interpolated as plain numbers, so 0 → 360
// is a full turn), scale multiplies. Slot colour and alpha replace the set-up colour (colours
// are "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1). Keys are in time order;
// "curve" (default "linear") shapes the way to the next key: "linear", "stepped" (hold),
// "inQuad", "outQuad", "inBack", "outBack". A bone or slot an animation does not key keeps
// its set-up pose. Unknown keys are errors, so typos do not pass silently.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/timeline.h"
#include "engine/core/math.h"

namespace engine {

class ResourceLoader;
class Sprite;

struct BoneData {
  std::string name;
  int parent = -1;  // index of an earlier bone, or -1
  Vec2 position{};
  float rotation = 0;
  Vec2 scale{1, 1};
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string spritePath;          // as authored; may be empty
  std::shared_ptr<Sprite> sprite;  // null when the path is empty or no loader was given
  Color color{};
};

struct BoneTimelines {
  int bone = 0;
  Timeline<Vec2> translate;
  Timeline<float> rotate;
  Timeline<Vec2> scale;
};

struct SlotTimelines {
  int slot = 0;
  Timeline<Color> color;
  Timeline<float> alpha;  // applied after colour
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<BoneTimelines> listBone;
  std::vector<SlotTimelines> listSlot;
};

struct BonePose {
  Vec2 position{};
  float rotation = 0;
  Vec2 scale{1, 1};
};

// Local bone transforms and slot colours, indexed like the skeleton's bones and slots.
struct SkeletonPose {
  std::vector<BonePose> listBone;
  std::vector<Color> listSlotColor;
};

class SkeletonData {
 public:
  // Null with `error` set (naming `label` and the offending entry) when the document is wrong.
  // Slot sprites load through `loader` when one is given; one that fails fails the skeleton.
  [[nodiscard]] static std::shared_ptr<SkeletonData> Parse(const nlohmann::json& doc,
                                                           const std::string& label,
                                                           ResourceLoader* loader,
                                                           std::string& error);
  [[nodiscard]] static std::shared_ptr<SkeletonData> ParseText(std::string_view text,
                                                               const std::string& label,
                                                               ResourceLoader* loader,
                                                               std::string& error);

  // The file or label it was parsed from, for messages.
  [[nodiscard]] const std::string& Label() const noexcept { return label_; }
  [[nodiscard]] const std::vector<BoneData>& Bones() const noexcept { return listBone_; }
  [[nodiscard]] const std::vector<SlotData>& Slots() const noexcept { return listSlot_; }
  [[nodiscard]] const std::vector<AnimationData>& Animations() const noexcept {
    return listAnimation_;
  }
  // Index, or -1.
  [[nodiscard]] int FindBone(std::string_view name) const noexcept;
  [[nodiscard]] int FindSlot(std::string_view name) const noexcept;
  [[nodiscard]] const AnimationData* FindAnimation(std::string_view name) const noexcept;

  // The set-up pose, with `animation` (may be null) applied at `time` seconds from its start.
  void ComputePose(const AnimationData* animation, float time, SkeletonPose& out) const;

 private:
  friend class SkeletonParser;
  std::string label_;
  std::vector<BoneData> listBone_;
  std::vector<SlotData> listSlot_;
  std::vector<AnimationData> listAnimation_;
};

}  // namespace engine
