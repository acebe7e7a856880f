/*
 * Holds a parsed skeleton and computes poses from it. Parsing is handed to SkeletonParser, and
 * lookups turn names into the indices or pointers that playback uses. ComputePose only reads the
 * skeleton, so several players can share one and each keep its own pose.
 */
#include "engine/anim/skeleton_data.h"

#include "engine/anim/skeleton_parser.h"

namespace engine {

std::shared_ptr<SkeletonData> SkeletonData::Parse(const nlohmann::json& doc,
                                                  const std::string& label,
                                                  ResourceLoader* loader, std::string& error) {
  auto data = SkeletonParser::Build(doc, label, loader, error);
  // The parser's error has the entry's path but no label, giving for example "hero: bones[2]:
  // 'name' must be a non-empty string".
  if (!data) error = label + ": " + error;
  return data;
}

std::shared_ptr<SkeletonData> SkeletonData::ParseText(std::string_view text,
                                                      const std::string& label,
                                                      ResourceLoader* loader, std::string& error) {
  auto data = SkeletonParser::BuildFromText(text, label, loader, error);
  if (!data) error = label + ": " + error;
  return data;
}

// The parser also calls this on the half-filled list, which is how it finds duplicates and forward
// references.
int SkeletonData::FindBone(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < listBone_.size(); ++i)
    if (listBone_[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::FindSlot(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < listSlot_.size(); ++i)
    if (listSlot_[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer leads into this object's own list, so it is good only while the skeleton lives.
const AnimationData* SkeletonData::FindAnimation(std::string_view name) const noexcept {
  for (const auto& a : listAnimation_)
    if (a.name == name) return &a;
  return nullptr;
}

void SkeletonData::ComputePose(const AnimationData* animation, float time,
                               SkeletonPose& out) const {
  // Everything is reset to the set-up pose first, so nothing from the previous frame or animation
  // lingers in a reused `out`.
  out.listBone.resize(listBone_.size());
  for (std::size_t i = 0; i < listBone_.size(); ++i)
    out.listBone[i] = {listBone_[i].position, listBone_[i].rotation, listBone_[i].scale};
  out.listSlotColor.resize(listSlot_.size());
  for (std::size_t i = 0; i < listSlot_.size(); ++i) out.listSlotColor[i] = listSlot_[i].color;
  if (!animation) return;
  for (const auto& tl : animation->listBone) {
    BonePose& pose = out.listBone[static_cast<std::size_t>(tl.bone)];
    // The last argument is the neutral value for each channel: zero where the key is added, one
    // where it multiplies. A set-up scale of 1.2 with a key of 1.1 gives 1.32.
    pose.position = pose.position + Sample(tl.translate, time, Vec2{});
    pose.rotation += Sample(tl.rotate, time, 0.0f);
    const Vec2 s = Sample(tl.scale, time, Vec2{1, 1});
    pose.scale = {pose.scale.x * s.x, pose.scale.y * s.y};
  }
  for (const auto& tl : animation->listSlot) {
    Color& c = out.listSlotColor[static_cast<std::size_t>(tl.slot)];
    c = Sample(tl.color, time, c);
    // Runs after colour, so an alpha timeline overrides the alpha that the colour keys carry.
    c.a = Sample(tl.alpha, time, c.a);
  }
}

}  // namespace engine
