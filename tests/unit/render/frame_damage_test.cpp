// What changed between two frames, as boxes of pixels, and frames drawn only there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/frame_fingerprint.h"
#include "engine/render/null_renderer.h"
#include "engine/render/pixel_box.h"
#include "engine/render/scene_render.h"
#include "engine/render/software_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "headless_screen.h"

namespace {

using engine::PixelBox;
using engine::Renderer;

// Orders boxes by top, then left, bottom and right, so a comparison does not depend on the order
// in which the boxes were found.
std::vector<PixelBox> Sorted(std::vector<PixelBox> boxes) {
  std::sort(boxes.begin(), boxes.end(), [](PixelBox a, PixelBox b) {
    return std::tie(a.y0, a.x0, a.y1, a.x1) < std::tie(b.y0, b.x0, b.y1, b.x1);
  });
  return boxes;
}

// As text, a failed comparison prints every coordinate; an empty list reads "none", so it shows in
// the message too.
std::string Text(const std::vector<PixelBox>& boxes) {
  std::string s;
  for (PixelBox b : boxes)
    s += "{" + std::to_string(b.x0) + ", " + std::to_string(b.y0) + ", " + std::to_string(b.x1) + ", " +
         std::to_string(b.y1) + "} ";
  return s.empty() ? "none" : s;
}

// The calls go into a fingerprint built on a null renderer of the given size, so no pixels are
// needed. TakeRecord has to come after draw, once the calls are in.
engine::FrameRecord Record(int width, int height, const std::function<void(Renderer&)>& draw) {
  const engine::NullRenderer screen(width, height);
  engine::FrameFingerprint print(screen);
  draw(print);
  return print.TakeRecord();
}

// Made once and shared by both frames of a case: textures of equal pixels still differ in serial,
// so one made afresh per frame would not be the same texture to draw.
const auto kRed = engine::Texture::Solid(4, 4, 255, 0, 0);
const auto kBlue = engine::Texture::Solid(4, 4, 0, 0, 255);
const auto kVideo = engine::Texture::Solid(4, 4, 9, 9, 9);

// A 10 × 10 sprite with its bottom-left corner at x, y (y up); on a 100-row screen its box,
// a pixel to spare on each side, is {x - 1, 89 - y, x + 11, 101 - y}.
void Sprite(Renderer& r, const engine::Texture& t, float x, float y, engine::Color tint = {1, 1, 1, 1}) {
  // With x = 20 and y = 30 the sprite fills columns 20 to 29 and rows 60 to 69 from the top, so
  // its box is {19, 59, 31, 71}, right and bottom edges exclusive.
  r.DrawTexture(t, engine::QuadFromRect({x, y, 10, 10}), tint);
}

struct DamageCase {
  const char* name;
  std::function<void(Renderer&)> before, after;
  std::vector<PixelBox> want;
  int widthAfter = 100;
  // For changes that the drawing calls themselves do not show.
  std::function<void()> between = [] {};
};

class Damage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damage, IsWhereTheDifferingCallsDrewAndDraw) {
  const DamageCase& c = GetParam();
  const engine::FrameRecord before = Record(100, 100, c.before);
  // Has to run between the two recordings: NewTexturePixels makes the same calls in both frames,
  // so a repaint before the first would leave no difference to find.
  c.between();
  const engine::FrameRecord after = Record(c.widthAfter, 100, c.after);
  EXPECT_EQ(Text(Sorted(engine::DamageBetween(before, after, 4))), Text(Sorted(c.want)));
}

void Backdrop(Renderer& r) { r.Clear({0, 0, 0, 1}); }

// Two sprites under a clip `width` wide, then one outside it.
template <int width>
void ClippedPair(Renderer& r) {
  Backdrop(r);
  // At width 50 the second sprite's box {39, 59, 51, 71} is cut at column 50, at width 45 at
  // column 45; together they touch {39, 59, 50, 71}. The first sprite lies wholly inside both
  // clips and is expected as damage all the same.
  r.PushClipRect({0, 0, width, 100});
  Sprite(r, *kRed, 20, 30);
  Sprite(r, *kBlue, 40, 30);
  r.PopClipRect();
  // Drawn after the pop, so it is the same call in both frames and ChangedClip expects no box for
  // it.
  Sprite(r, *kRed, 80, 80);
}

// The wanted boxes cover where a call drew before and where it draws after: the sprite moved from
// x = 20 to x = 60 gives one box for each place. A new screen size gives the whole new screen,
// here 120 by 100, though the calls are the same.
INSTANTIATE_TEST_SUITE_P(
    Frames, Damage,
    ::testing::Values(
        DamageCase{"NothingChanged",
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kRed, 20, 30); },
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kRed, 20, 30); },
                   {}},
        // The calls before and after the moved one are left out.
        DamageCase{"MovedSprite",
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kRed, 20, 30); Sprite(r, *kBlue, 70, 70); },
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kRed, 60, 30); Sprite(r, *kBlue, 70, 70); },
                   {{19, 59, 31, 71}, {59, 59, 71, 71}}},
        DamageCase{"InsertedCall",
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kRed, 20, 30); },
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kBlue, 50, 50); Sprite(r, *kRed, 20, 30); },
                   {{49, 39, 61, 51}}},
        DamageCase{"RemovedCall",
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kBlue, 50, 50); Sprite(r, *kRed, 20, 30); },
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kRed, 20, 30); },
                   {{49, 39, 61, 51}}},
        DamageCase{"RetintedUnderTheSameQuad",
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kRed, 20, 30); },
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kRed, 20, 30, {1, 1, 1, 0.5f}); },
                   {{19, 59, 31, 71}}},
        // New pixels in the same texture (a video frame).
        DamageCase{"NewTexturePixels",
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kVideo, 20, 30); },
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kVideo, 20, 30); },
                   {{19, 59, 31, 71}},
                   100,
                   [] {
                     // Four bytes for each of the 16 texels, as UpdatePixels refuses a buffer of
                     // the wrong size.
                     const std::vector<std::uint8_t> grey(4 * 4 * 4, 128);
                     kVideo->UpdatePixels(grey.data(), grey.size());
                   }},
        // Every call under a changed clip counts, each only inside the clip.
        DamageCase{"ChangedClip", ClippedPair<50>, ClippedPair<45>, {{19, 59, 31, 71}, {39, 59, 50, 71}}},
        // Rows left to a call bound what it can change.
        DamageCase{"LimitedRows",
                   [](Renderer& r) { r.LimitRows({0, 40}); Backdrop(r); r.LimitRows({0, 100}); Sprite(r, *kRed, 20, 30); },
                   [](Renderer& r) { r.LimitRows({0, 40}); r.Clear({1, 1, 1, 1}); r.LimitRows({0, 100}); Sprite(r, *kRed, 20, 30); },
                   {{0, 0, 100, 40}}},
        DamageCase{"Resized",
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kRed, 20, 30); },
                   [](Renderer& r) { Backdrop(r); Sprite(r, *kRed, 20, 30); },
                   {{0, 0, 120, 100}},
                   120}),
    [](const auto& info) { return std::string(info.param.name); });

// Boxes from a fixed pseudo-random sequence on a 64 × 64 screen.
std::vector<PixelBox> RandomBoxes(std::uint32_t& seed, int count) {
  // The seed is the caller's and moves on with each number, so successive calls give different
  // boxes while each run of the test repeats the same ones.
  auto next = [&seed](int below) {
    // Unsigned arithmetic wraps at 32 bits by definition. The low bits of such a generator repeat
    // soon, so the next line drops eight of them.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
  };
  std::vector<PixelBox> boxes;
  for (int i = 0; i < count; ++i) {
    // Corners lie in 0 to 59 and sides are 1 to 20 long, so no box is empty and no edge goes past
    // 79. The numbers are drawn in a fixed order, as braces evaluate from left to right.
    const int x = next(60), y = next(60);
    boxes.push_back({x, y, x + 1 + next(20), y + 1 + next(20)});
  }
  return boxes;
}

TEST(MergeBoxes, GivesFewBoxesThatDoNotOverlapAndHoldEveryPixel) {
  std::uint32_t seed = 7;
  for (int round = 0; round < 60; ++round) {
    // Between 1 and 12 boxes, each count coming up five times in the 60 rounds.
    const std::vector<PixelBox> boxes = RandomBoxes(seed, 1 + round % 12);
    // The same boxes are merged under each limit: at 1 they must all end up in a single box, at 4
    // there is room to keep some apart.
    for (std::size_t most = 1; most <= 4; ++most) {
      const std::vector<PixelBox> merged = engine::MergeBoxes(boxes, most);
      // ASSERT ends the test at the first failure; the pixel loops below could otherwise print
      // thousands.
      ASSERT_LE(merged.size(), most);
      for (std::size_t a = 0; a < merged.size(); ++a)
        for (std::size_t b = a + 1; b < merged.size(); ++b)
          ASSERT_FALSE(merged[a].Overlaps(merged[b])) << Text(merged);
      for (const PixelBox& box : boxes)
        for (int y = box.y0; y < box.y1; ++y)
          for (int x = box.x0; x < box.x1; ++x)
            ASSERT_TRUE(std::any_of(merged.begin(), merged.end(), [&](PixelBox m) {
              return x >= m.x0 && x < m.x1 && y >= m.y0 && y < m.y1;
            })) << "pixel " << x << ", " << y << " lost from " << Text(boxes);
    }
  }
  // Zero columns wide, so it holds no pixel and must not come back as a box.
  EXPECT_TRUE(engine::MergeBoxes({{5, 5, 5, 9}}, 4).empty());
  // Apart, they stay apart.
  EXPECT_EQ(Text(Sorted(engine::MergeBoxes({{0, 0, 10, 10}, {50, 50, 60, 60}}, 4))),
            Text({{0, 0, 10, 10}, {50, 50, 60, 60}}));
}

// A camera, a turning, moving smooth sprite, a sharp one, and a shade over the whole screen
// that fades for a few frames: each frame drawn only where it changed is the frame drawn in
// full, byte for byte, and most frames change far less than the whole screen.
TEST(DamageDrawing, FramesDrawnWhereTheyChangedEqualWholeFrames) {
  constexpr int kWidth = 180, kHeight = 320;
  render_test::HeadlessScreen screen(kWidth, kHeight);
  engine::Scene& scene = *screen.scene;
  engine::Camera* camera = scene.Root()->CreateChild("Camera")->AddComponent<engine::Camera>();
  camera->GetNode()->SetPosition({0, 0, -10});
  // Half the height of the view in units: 320 rows / (2 × 1.6) = 100.
  camera->orthographicSize = 1.6f;  // 100 pixels a unit
  std::vector<std::uint8_t> texels(13 * 11 * 4);
  // Alpha 200 leaves the sprites partly see-through, so what lies beneath, stale pixels included,
  // shows in the result.
  for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 200 : i * 29 % 251);
  auto add = [&](const char* name, std::shared_ptr<engine::Texture> texture, float pixelsPerUnit) {
    auto* r = scene.Root()->CreateChild(name)->AddComponent<engine::SpriteRenderer>();
    r->sprite = engine::Sprite::Create(std::move(texture), {0.5f, 0.5f}, pixelsPerUnit);
    return r;
  };
  engine::SpriteRenderer* turning = add("Turning", engine::Texture::FromPixels(13, 11, texels), 20);
  auto sharpTexture = engine::Texture::FromPixels(13, 11, texels);
  sharpTexture->SetSmooth(false);
  engine::SpriteRenderer* sharp = add("Sharp", sharpTexture, 30);
  // Two texels at half a texel a unit make 4 units, or 400 pixels, enough to cover the 180 × 320
  // screen.
  engine::SpriteRenderer* shade = add("Shade", engine::Texture::Solid(2, 2, 20, 10, 40), 0.5f);
  shade->color = {1, 1, 1, 0.2f};

  // This renderer keeps its pixels from frame to frame and is redrawn in the changed boxes alone;
  // the other one below is redrawn in full as the reference.
  auto& software = static_cast<engine::SoftwareRenderer&>(screen.Renderer());
  engine::SoftwareRenderer whole(kWidth, kHeight);
  engine::FrameRecord last;
  int partial = 0;
  for (int frame = 0; frame < 24; ++frame) {
    const float t = static_cast<float>(frame);
    // Steps of 3.7 and 5.1 pixels a frame put the edges at fractions of a pixel, which the boxes
    // must still enclose.
    turning->GetNode()->SetLocalPosition({-0.4f + 0.037f * t, 0.3f * std::sin(t * 0.4f), 0});
    turning->GetNode()->SetLocalEulerAngles({0, 0, 7.3f * t});
    sharp->GetNode()->SetLocalPosition({0.2f, -0.9f + 0.051f * t, 0});
    // Alpha goes from 0.3 in frame 10 to 0.6 in frame 13 and then stays, so four frames change the
    // whole screen.
    if (frame >= 10 && frame < 14) shade->color.a = 0.2f + 0.1f * (t - 9);

    // The scene must stay as it is from here to the end of the pass: the record, the partial
    // drawing and the full one have to show the same state.
    engine::FrameFingerprint print(software);
    engine::RenderScene(scene, print, camera);
    engine::FrameRecord record = print.TakeRecord();
    const std::vector<PixelBox> changed =
        frame == 0 ? std::vector<PixelBox>{{0, 0, kWidth, kHeight}} : engine::DamageBetween(last, record, 4);
    // Moved only after the comparison above, which needs both records.
    last = std::move(record);
    engine::RenderSceneWithin(scene, software, camera, changed);
    engine::RenderScene(scene, whole, camera);
    ASSERT_EQ(software.Pixels(), whole.Pixels()) << "frame " << frame << ", drawn in " << Text(changed);
    std::int64_t area = 0;
    for (PixelBox b : changed) area += b.Area();
    // A quarter of the screen is 14400 pixels. Frame 0 and the four fading frames exceed it, which
    // leaves 19 frames that may count; 15 are required.
    if (area < kWidth * kHeight / 4) ++partial;
  }
  EXPECT_GE(partial, 15);
}

}  // namespace
