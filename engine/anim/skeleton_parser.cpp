/*
 * Reads a skeleton document into a SkeletonData, checking it strictly and stopping at the first
 * mistake. Text goes through ReadJson to Build, which runs a Reader over bones, then slots, then
 * animations; the order matters because each section refers by name to entries read earlier, and
 * those names are resolved to indices on the spot. Each reading step returns false on failure, and
 * Fail records the message with the path of the entry being read. The asset loader at the end
 * feeds the same route from a file.
 */
#include "engine/anim/skeleton_parser.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/anim/skeleton_data.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/resource_loader.h"
#include "engine/core/json_text.h"
#include "engine/render/sprite.h"

namespace engine {

using nlohmann::json;

// The reading itself; the parser keeps the path of the entry being read for the error text.
class SkeletonParser::Reader {
 public:
  Reader(SkeletonData& out, ResourceLoader* loader) : out_(out), loader_(loader) {}

  bool Run(const json& doc) {
    if (!doc.is_object()) return Fail("the document must be a JSON object");
    // Called before the members are read, here and in the other object readers, so a misspelt
    // optional key is reported instead of silently taking its default.
    if (!OnlyKeys(doc, {"bones", "slots", "animations"})) return false;
    const auto bones = doc.find("bones");
    if (bones == doc.end() || !bones->is_array() || bones->empty())
      return Fail("'bones' must be a non-empty array");
    for (std::size_t i = 0; i < bones->size(); ++i)
      if (!Scoped("bones[" + std::to_string(i) + "]", [&] { return ReadBone((*bones)[i]); }))
        return false;
    if (const auto slots = doc.find("slots"); slots != doc.end()) {
      if (!slots->is_array()) return Fail("'slots' must be an array");
      for (std::size_t i = 0; i < slots->size(); ++i)
        if (!Scoped("slots[" + std::to_string(i) + "]", [&] { return ReadSlot((*slots)[i]); }))
          return false;
    }
    if (const auto anims = doc.find("animations"); anims != doc.end()) {
      if (!anims->is_object()) return Fail("'animations' must be an object of name → animation");
      // nlohmann::json iterates an object in key order, so the animations end up sorted by name,
      // not as written in the file.
      for (const auto& [name, value] : anims->items())
        // Named captures: clang 14 cannot capture a structured binding.
        if (!Scoped("animations." + name,
                    [&, &name = name, &value = value] { return ReadAnimation(name, value); }))
          return false;
    }
    return true;
  }

  // No path is put in front when the mistake is in the document's top level, where path_ is still
  // empty.
  [[nodiscard]] std::string Error() const {
    return where_.empty() ? error_ : where_ + ": " + error_;
  }

  // Keeps the first message only. The path is copied at this moment because Scoped shortens path_
  // again while the failure travels up. Returning false lets callers write `return Fail(...)`.
  bool Fail(std::string what) {
    if (error_.empty()) {
      error_ = std::move(what);
      where_ = path_;
    }
    return false;
  }

  // Runs `fn` with `part` added to the path, then cuts the path back to its old length. Names are
  // joined with a dot and indices are not, so nesting "animations.walk", "bones.body", "translate"
  // and "[1]" reads "animations.walk.bones.body.translate[1]".
  template <class Fn>
  bool Scoped(const std::string& part, Fn fn) {
    const std::size_t size = path_.size();
    path_ += path_.empty() ? part : (part.front() == '[' ? part : "." + part);
    const bool ok = fn();
    path_.resize(size);
    return ok;
  }

  bool OnlyKeys(const json& obj, std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : obj.items())
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
        return Fail("unknown key '" + key + "'");
    return true;
  }

  // Bounded before it becomes a float: a double past float's range does not convert.
  bool ReadFloat(const json& v, float& out, const char* what) {
    if (!v.is_number()) return Fail(std::string(what) + " must be a number");
    const double d = v.get<double>();
    // The magnitude is tested, so the limit holds on both sides of zero.
    if (!std::isfinite(d) || std::fabs(d) > codec::kMaxAuthoredNumber)
      return Fail(std::string(what) + ": " + codec::OutOfRangeText(codec::kMaxAuthoredNumber));
    out = static_cast<float>(d);
    return true;
  }

  bool ReadVec2(const json& v, Vec2& out, const char* what) {
    // The shape is settled first; after that, ReadFloat can fail only on a number's size, and its
    // message fits that case.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return Fail(std::string(what) + " must be [x, y]");
    return ReadFloat(v[0], out.x, what) && ReadFloat(v[1], out.y, what);
  }

  // A number scales both axes alike.
  bool ReadScale(const json& v, Vec2& out) {
    // 1.5 becomes (1.5, 1.5); anything that is not a number must be an [x, y] pair.
    if (v.is_number()) {
      if (!ReadFloat(v, out.x, "scale")) return false;
      out.y = out.x;
      return true;
    }
    return ReadVec2(v, out, "scale");
  }

  // Accepts hex text or an array of numbers. "#FF8000" gives red 1, green 128/255 (about 0.5),
  // blue 0 and, with no fourth pair, alpha 1.
  bool ReadColor(const json& v, Color& out) {
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      const bool hex = s.size() > 1 && s[0] == '#' &&
                       s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
      // Length 7 is '#' plus three pairs of digits, length 9 is '#' plus four.
      if (!hex || (s.size() != 7 && s.size() != 9))
        return Fail("colour '" + s + "' must be #RRGGBB or #RRGGBBAA");
      // `at` is the index of a pair's first digit, just past '#' for red. The digits were checked
      // above, so stoi has nothing to reject.
      auto channel = [&](std::size_t at) {
        return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
      };
      out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
      return true;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
        std::all_of(v.begin(), v.end(), [](const json& c) { return c.is_number(); })) {
      // Set first, so a three-number array is opaque; a fourth number overwrites it.
      out.a = 1.0f;
      return ReadFloat(v[0], out.r, "colour") && ReadFloat(v[1], out.g, "colour") &&
             ReadFloat(v[2], out.b, "colour") && (v.size() != 4 || ReadFloat(v[3], out.a, "colour"));
    }
    return Fail("colour must be \"#RRGGBB[AA]\" or [r, g, b(, a)]");
  }

  bool ReadName(const json& obj, std::string& out) {
    const auto it = obj.find("name");
    if (it == obj.end() || !it->is_string() || it->get<std::string>().empty())
      return Fail("'name' must be a non-empty string");
    out = it->get<std::string>();
    return true;
  }

  // Builds the bone in a local and appends it only when every field has passed. As the bone is not
  // in the list while its parent is looked up, it cannot name itself, and a parent's index is
  // always smaller than its child's. ApplyPose and BuildNodes in SkeletonAnimation depend on that.
  bool ReadBone(const json& v) {
    if (!v.is_object()) return Fail("a bone must be an object");
    if (!OnlyKeys(v, {"name", "parent", "position", "rotation", "scale"})) return false;
    BoneData bone;
    if (!ReadName(v, bone.name)) return false;
    if (out_.FindBone(bone.name) >= 0) return Fail("bone '" + bone.name + "' appears twice");
    // An explicit null counts as no parent, leaving the index at -1.
    if (const auto p = v.find("parent"); p != v.end() && !p->is_null()) {
      if (!p->is_string()) return Fail("'parent' must be a bone name");
      bone.parent = out_.FindBone(p->get<std::string>());
      if (bone.parent < 0)
        return Fail("parent '" + p->get<std::string>() + "' is not a bone listed before it");
    }
    if (const auto p = v.find("position"); p != v.end() && !ReadVec2(*p, bone.position, "position"))
      return false;
    if (const auto r = v.find("rotation");
        r != v.end() && !ReadFloat(*r, bone.rotation, "rotation"))
      return false;
    if (const auto s = v.find("scale"); s != v.end() && !ReadScale(*s, bone.scale)) return false;
    out_.listBone_.push_back(std::move(bone));
    return true;
  }

  // Slots are appended in array order, which is the draw order. Unlike a bone's parent, the slot's
  // bone is compulsory, because posing uses the index without checking it.
  bool ReadSlot(const json& v) {
    if (!v.is_object()) return Fail("a slot must be an object");
    if (!OnlyKeys(v, {"name", "bone", "sprite", "color"})) return false;
    SlotData slot;
    if (!ReadName(v, slot.name)) return false;
    if (out_.FindSlot(slot.name) >= 0) return Fail("slot '" + slot.name + "' appears twice");
    const auto b = v.find("bone");
    if (b == v.end() || !b->is_string()) return Fail("'bone' must be a bone name");
    slot.bone = out_.FindBone(b->get<std::string>());
    if (slot.bone < 0) return Fail("bone '" + b->get<std::string>() + "' does not exist");
    if (const auto s = v.find("sprite"); s != v.end() && !s->is_null()) {
      if (!s->is_string()) return Fail("'sprite' must be a path under data/");
      slot.spritePath = s->get<std::string>();
      // Without a loader the path is kept and the sprite stays null, so a skeleton can be parsed
      // and checked without loading its images.
      if (loader_ && !slot.spritePath.empty()) {
        std::string why;
        // The erased loader returns an untyped pointer; the cast matches the type asked for in the
        // call.
        slot.sprite = std::static_pointer_cast<Sprite>(
            loader_->LoadErased(typeid(Sprite), slot.spritePath, &why));
        if (!slot.sprite) return Fail("sprite '" + slot.spritePath + "': " + why);
      }
    }
    if (const auto c = v.find("color"); c != v.end() && !ReadColor(*c, slot.color)) return false;
    out_.listSlot_.push_back(std::move(slot));
    return true;
  }

  // Matches the exact spelling, case included; `out` is untouched when no name fits, and the
  // caller reports it.
  static bool ParseCurve(const std::string& s, KeyCurve& out) {
    static const std::pair<const char*, KeyCurve> kNames[] = {
        {"linear", KeyCurve::Linear}, {"stepped", KeyCurve::Stepped},
        {"inQuad", KeyCurve::InQuad}, {"outQuad", KeyCurve::OutQuad},
        {"inBack", KeyCurve::InBack}, {"outBack", KeyCurve::OutBack}};
    for (const auto& [name, curve] : kNames)
      if (s == name) {
        out = curve;
        return true;
      }
    return false;
  }

  // Keys with times in order; `value` reads one key's value.
  template <class V, class ReadValue>
  bool ReadTimeline(const json& v, Timeline<V>& out, ReadValue value) {
    // An empty array is refused, so a timeline that is present has at least one key, and an empty
    // Timeline means the channel was not authored.
    if (!v.is_array() || v.empty()) return Fail("a timeline must be a non-empty array of keys");
    for (std::size_t i = 0; i < v.size(); ++i) {
      const bool ok = Scoped("[" + std::to_string(i) + "]", [&] {
        const json& k = v[i];
        if (!k.is_object()) return Fail("a key must be an object");
        if (!OnlyKeys(k, {"time", "value", "curve"})) return false;
        TimelineKey<V> key;
        const auto t = k.find("time");
        if (t == k.end() || !ReadFloat(*t, key.time, "'time'")) return false;
        if (key.time < 0) return Fail("'time' must not be negative");
        // Equal times pass; only a step backwards is an error. Times 0, 0.5, 0.5, 1 are accepted,
        // 0, 0.5, 0.4 are not. ReadAnimation relies on this order to take the last key's time as
        // the latest.
        if (!out.empty() && key.time < out.back().time)
          return Fail("keys must be in time order");
        const auto val = k.find("value");
        if (val == k.end()) return Fail("a key needs a 'value'");
        if (!value(*val, key.value)) return false;
        // Without "curve" the key keeps the default from TimelineKey.
        if (const auto c = k.find("curve"); c != k.end()) {
          if (!c->is_string() || !ParseCurve(c->get<std::string>(), key.curve))
            return Fail("'curve' must be linear, stepped, inQuad, outQuad, inBack or outBack");
        }
        out.push_back(std::move(key));
        return true;
      });
      if (!ok) return false;
    }
    return true;
  }

  // Resolves the bone's name to its index and reads whichever of the three channels are present.
  // The entry joins the animation only once they have all been read.
  bool ReadBoneTimelines(const std::string& boneName, const json& v, AnimationData& anim) {
    BoneTimelines tl;
    tl.bone = out_.FindBone(boneName);
    if (tl.bone < 0) return Fail("bone '" + boneName + "' does not exist");
    if (!v.is_object()) return Fail("bone timelines must be an object");
    if (!OnlyKeys(v, {"translate", "rotate", "scale"})) return false;
    // Each reader is paired with its channel below: a pair for translate, a plain number for
    // rotate, and either form for scale.
    auto vec2 = [&](const json& j, Vec2& o) { return ReadVec2(j, o, "'value'"); };
    auto number = [&](const json& j, float& o) { return ReadFloat(j, o, "'value'"); };
    auto scale = [&](const json& j, Vec2& o) { return ReadScale(j, o); };
    if (const auto t = v.find("translate"); t != v.end() &&
        !Scoped("translate", [&] { return ReadTimeline(*t, tl.translate, vec2); }))
      return false;
    if (const auto t = v.find("rotate"); t != v.end() &&
        !Scoped("rotate", [&] { return ReadTimeline(*t, tl.rotate, number); }))
      return false;
    if (const auto t = v.find("scale"); t != v.end() &&
        !Scoped("scale", [&] { return ReadTimeline(*t, tl.scale, scale); }))
      return false;
    anim.listBone.push_back(std::move(tl));
    return true;
  }

  // The slot counterpart of ReadBoneTimelines, with colour and alpha as separate channels so that
  // a fade need not repeat the colour.
  bool ReadSlotTimelines(const std::string& slotName, const json& v, AnimationData& anim) {
    SlotTimelines tl;
    tl.slot = out_.FindSlot(slotName);
    if (tl.slot < 0) return Fail("slot '" + slotName + "' does not exist");
    if (!v.is_object()) return Fail("slot timelines must be an object");
    if (!OnlyKeys(v, {"color", "alpha"})) return false;
    auto color = [&](const json& j, Color& o) { return ReadColor(j, o); };
    auto number = [&](const json& j, float& o) { return ReadFloat(j, o, "'value'"); };
    if (const auto t = v.find("color"); t != v.end() &&
        !Scoped("color", [&] { return ReadTimeline(*t, tl.color, color); }))
      return false;
    if (const auto t = v.find("alpha"); t != v.end() &&
        !Scoped("alpha", [&] { return ReadTimeline(*t, tl.alpha, number); }))
      return false;
    anim.listSlot.push_back(std::move(tl));
    return true;
  }

  // Reads both groups of timelines before the duration, since the duration's default comes from
  // their keys. The animation is added to the skeleton last, once all of it is valid.
  bool ReadAnimation(const std::string& name, const json& v) {
    if (!v.is_object()) return Fail("an animation must be an object");
    if (!OnlyKeys(v, {"duration", "bones", "slots"})) return false;
    AnimationData anim;
    anim.name = name;
    // Either group may be missing; an animation with neither simply shows the set-up pose.
    for (const char* group : {"bones", "slots"}) {
      const auto g = v.find(group);
      if (g == v.end()) continue;
      if (!g->is_object()) return Fail(std::string("'") + group + "' must be an object by name");
      // The two group names differ in their first letter, which is enough to choose the reader.
      const bool isBones = group[0] == 'b';
      for (const auto& [target, timelines] : g->items()) {
        const bool ok = Scoped(std::string(group) + "." + target,
                               [&, &target = target, &timelines = timelines] {
          return isBones ? ReadBoneTimelines(target, timelines, anim)
                         : ReadSlotTimelines(target, timelines, anim);
        });
        if (!ok) return false;
      }
    }
    float lastKey = 0;
    // Looks at the final key alone, as keys are in time order. Timelines that were not authored
    // are empty and are skipped. It is generic because the channels hold different value types.
    auto last = [&lastKey](const auto& tl) {
      if (!tl.empty()) lastKey = std::max(lastKey, tl.back().time);
    };
    for (const auto& b : anim.listBone) {
      last(b.translate);
      last(b.rotate);
      last(b.scale);
    }
    for (const auto& s : anim.listSlot) {
      last(s.color);
      last(s.alpha);
    }
    // With last keys at 0.5 and 1 the duration is 1; with no keys it stays 0. An authored duration
    // replaces this and need not match the keys: 1.5 leaves half a second after the last key
    // before a loop wraps, while 0.8 ends playback before the key at 1 is reached.
    anim.duration = lastKey;
    if (const auto d = v.find("duration"); d != v.end()) {
      if (!ReadFloat(*d, anim.duration, "'duration'")) return false;
      if (anim.duration < 0) return Fail("'duration' must not be negative");
    }
    out_.listAnimation_.push_back(std::move(anim));
    return true;
  }

  // Filled in place while reading, so its Find methods see exactly the entries accepted so far.
  SkeletonData& out_;
  ResourceLoader* loader_;
  // Path of the entry being read now; it grows and shrinks with Scoped.
  std::string path_;
  // Copy of path_ from when the first failure was recorded.
  std::string where_;
  std::string error_;
};

// Returns a complete skeleton or null; a half-filled one is dropped when reading fails. The label
// is stored in the skeleton but not added to the error, which is left to the callers.
std::shared_ptr<SkeletonData> SkeletonParser::Build(const json& doc, const std::string& label,
                                                   ResourceLoader* loader, std::string& error) {
  auto data = std::make_shared<SkeletonData>();
  data->label_ = label;
  try {
    Reader reader(*data, loader);
    if (!reader.Run(doc)) {
      error = reader.Error();
      return nullptr;
    }
  } catch (const std::exception& e) {  // a bad number conversion in a hand-written file
    error = e.what();
    return nullptr;
  }
  // Removes any text the caller's string held from before, so after success it is empty.
  error.clear();
  return data;
}

// Text that is not valid JSON fails here with ReadJson's reason; errors about the skeleton's
// content come from Build.
std::shared_ptr<SkeletonData> SkeletonParser::BuildFromText(std::string_view text,
                                                           const std::string& label,
                                                           ResourceLoader* loader,
                                                           std::string& error) {
  JsonReadError failure;
  const auto doc = ReadJson(text, &failure);
  if (!doc) {
    error = failure.Reason();
    return nullptr;
  }
  return Build(*doc, label, loader, error);
}

namespace {

// Reads the whole file into memory and parses it. The request's path, not the file name opened
// here, becomes the skeleton's label, and the request's own loader fetches the slot sprites, so a
// missing sprite fails the skeleton too.
std::shared_ptr<SkeletonData> LoadSkeletonData(const AssetRequest& request) {
  // Binary mode hands the bytes to the JSON reader unchanged, without line-end translation.
  std::ifstream in(request.file, std::ios::binary);
  if (!in) {
    request.error = "cannot read '" + request.file + "'";
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The resource loader names the file in front of the error.
  return SkeletonParser::BuildFromText(text.str(), request.path, &request.loader, request.error);
}

}  // namespace

SPINSIGHT_REGISTER_ASSET_LOADER(SkeletonData, LoadSkeletonData, {".json"});

}  // namespace engine
