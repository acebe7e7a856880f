#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/pixel_box.h"
#include "engine/render/renderer.h"

namespace engine {

// What one frame draws, call by call: a hash of each draw (what it draws and the clip it is
// drawn in) and the pixels it may reach. Textures count by serial and pixel version, so new
// pixels (a video frame, a re-laid text) count.
struct FrameRecord {
  struct Call {
    std::uint64_t hash = 0;
    PixelBox box;
  };
  int width = 0, height = 0;
  std::vector<Call> calls;
};

// The screen pixels that may differ between the frames two records describe: where their
// calls differ, between the runs of equal calls at the start and at the end, in at most
// `maxBoxes` boxes that do not overlap. The whole screen when its size changed.
[[nodiscard]] std::vector<PixelBox> DamageBetween(const FrameRecord& before, const FrameRecord& after,
                                                  std::size_t maxBoxes);

// A renderer that draws nothing and records every call it gets: far cheaper than pixels,
// and two frames with equal records look the same.
class FrameFingerprint final : public Renderer {
 public:
  // The screen is `screen`'s, which drawables may lay themselves out by.
  explicit FrameFingerprint(const Renderer& screen);

  [[nodiscard]] const FrameRecord& Record() const noexcept { return record_; }
  [[nodiscard]] FrameRecord TakeRecord() noexcept { return std::move(record_); }

  [[nodiscard]] int ScreenWidth() const noexcept override { return record_.width; }
  [[nodiscard]] int ScreenHeight() const noexcept override { return record_.height; }
  void Clear(Color color) override;
  void DrawTexture(const Texture& texture, PixelRect source, const Affine& quad, Color tint) override;
  void FillQuad(const Affine& quad, Color color) override;
  void LimitRows(RowSpan rows) override { rows_ = rows; }
  void PushClipRect(PixelRect screenRect) override;
  void PopClipRect() override;
  [[nodiscard]] std::vector<std::uint8_t> ReadPixels() override { return {}; }
  [[nodiscard]] bool Screenshot(const std::string&) override { return false; }

 private:
  class Hash;
  [[nodiscard]] PixelBox Clip() const noexcept;
  void Add(std::uint64_t hash, PixelBox box);

  FrameRecord record_;
  std::vector<PixelBox> clips_;
  RowSpan rows_;
};

}  // namespace engine
