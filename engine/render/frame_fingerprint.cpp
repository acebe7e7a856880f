/*
 * Turns a frame's draw calls into a list of hashes and pixel boxes, and compares two such lists to
 * find the pixels that may differ. Each draw hashes its arguments with the clip in force, then Add
 * cuts its box to the current row limit and appends both to the record. DamageBetween skips the
 * equal calls at both ends and merges the boxes of those between.
 */
#include "engine/render/frame_fingerprint.h"

#include "engine/render/texture.h"

namespace engine {

namespace {
enum class Call : std::uint8_t { Clear, Texture, Fill };
}

// FNV-1a over the bytes of the values mixed in.
class FrameFingerprint::Hash {
 public:
  template <class T>
  Hash& operator<<(const T& value) noexcept {
    // Mixes in the object's raw bytes, so 0.0f and -0.0f count as different, and padding inside T
    // would count too.
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof value; ++i) {
      value_ ^= p[i];
      value_ *= 1099511628211ull;
    }
    return *this;
  }
  [[nodiscard]] std::uint64_t Value() const noexcept { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

FrameFingerprint::FrameFingerprint(const Renderer& screen) {
  record_.width = screen.ScreenWidth();
  record_.height = screen.ScreenHeight();
  rows_ = {0, record_.height};
}

PixelBox FrameFingerprint::Clip() const noexcept {
  return clips_.empty() ? PixelBox{0, 0, record_.width, record_.height} : clips_.back();
}

// A draw reaches only the rows left to it, inside the clip.
void FrameFingerprint::Add(std::uint64_t hash, PixelBox box) {
  box = box.Intersect({0, rows_.first, record_.width, rows_.end});
  // A draw that reaches no pixel is still recorded, with a zero box, so its hash keeps its place
  // in the sequence.
  record_.calls.push_back({hash, box.IsEmpty() ? PixelBox{} : box});
}

void FrameFingerprint::Clear(Color color) {
  // Clearing ignores the clip.
  Add((Hash() << Call::Clear << color).Value(), {0, 0, record_.width, record_.height});
}

void FrameFingerprint::DrawTexture(const Texture& texture, PixelRect source, const Affine& quad,
                                   Color tint) {
  const PixelBox clip = Clip();
  Hash hash;
  hash << Call::Texture << texture.Serial() << texture.Version() << source << quad << tint << clip;
  Add(hash.Value(), QuadBox(quad, record_.width, record_.height).Intersect(clip));
}

void FrameFingerprint::FillQuad(const Affine& quad, Color color) {
  const PixelBox clip = Clip();
  Add((Hash() << Call::Fill << quad << color << clip).Value(),
      QuadBox(quad, record_.width, record_.height).Intersect(clip));
}

void FrameFingerprint::PushClipRect(PixelRect screenRect) {
  PixelBox box = ClipBox(screenRect, record_.height).Intersect(Clip());
  // Clips that do not meet leave the far edge before the near one; raising it makes the box
  // plainly empty. A clip over x 0 to 100 with 150 to 200 pushed gives x0 150 and x1 100, stored
  // as 150 to 150.
  box.x1 = std::max(box.x1, box.x0);
  box.y1 = std::max(box.y1, box.y0);
  clips_.push_back(box);
}

void FrameFingerprint::PopClipRect() {
  if (!clips_.empty()) clips_.pop_back();
}

std::vector<PixelBox> DamageBetween(const FrameRecord& before, const FrameRecord& after,
                                    std::size_t maxBoxes) {
  if (before.width != after.width || before.height != after.height)
    return {{0, 0, after.width, after.height}};
  const auto& a = before.calls;
  const auto& b = after.calls;
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t head = 0;
  while (head < shorter && a[head].hash == b[head].hash) ++head;
  // The tail stops at shorter - head so that no call counts in both runs. For A B against A B B
  // the head takes 2, the tail 0, and the last B is the difference.
  std::size_t tail = 0;
  while (tail < shorter - head && a[a.size() - 1 - tail].hash == b[b.size() - 1 - tail].hash) ++tail;
  // What the differing calls drew before and draw now: elsewhere every pixel sees the same
  // calls in the same order.
  std::vector<PixelBox> boxes;
  for (std::size_t i = head; i + tail < a.size(); ++i) boxes.push_back(a[i].box);
  for (std::size_t i = head; i + tail < b.size(); ++i) boxes.push_back(b[i].box);
  return MergeBoxes(std::move(boxes), maxBoxes);
}

}  // namespace engine
