// An opaque canvas image from edge to edge hides what was drawn before it: the canvas's
// earlier elements are left out, and the renderer is told which rows can still show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "ui_world.h"

namespace {

// Records fills by their colour's red byte, and each change of the rows that can show.
class RecordingRenderer final : public engine::Renderer {
 public:
  [[nodiscard]] int ScreenWidth() const noexcept override { return 720; }
  [[nodiscard]] int ScreenHeight() const noexcept override { return 1280; }
  void Clear(engine::Color) override { calls.push_back("clear"); }
  void DrawTexture(const engine::Texture&, engine::PixelRect, const engine::Affine&, engine::Color) override {
    calls.push_back("texture");
  }
  void FillQuad(const engine::Affine&, engine::Color c) override {
    calls.push_back("fill " + std::to_string(static_cast<int>(c.r * 10 + 0.5f)));
  }
  void LimitRows(engine::RowSpan rows) override {
    calls.push_back("rows " + std::to_string(rows.first) + ".." + std::to_string(rows.end));
  }
  void PushClipRect(engine::PixelRect) override {}
  void PopClipRect() override {}
  [[nodiscard]] std::vector<std::uint8_t> ReadPixels() override { return {}; }
  [[nodiscard]] bool Screenshot(const std::string&) override { return false; }
  std::vector<std::string> calls;
};

struct CanvasCoverCase {
  const char* name;
  engine::Vec2 anchorMin, anchorMax;
  float alpha;
  std::vector<std::string> want;
};

class CanvasCover : public ::testing::TestWithParam<CanvasCoverCase> {};

TEST_P(CanvasCover, OnlyWhatCanShowIsDrawn) {
  const CanvasCoverCase& c = GetParam();
  ui_test::UiWorld ui;
  RecordingRenderer renderer;
  engine::Canvas* canvas = ui.AddCanvas();
  auto fill = [&](const char* name, float red, ui_test::RectPlacement at) {
    auto* image = ui_test::AddRect(canvas->GetNode(), name, at)->AddComponent<engine::Image>();
    image->color = {red, 0, 0, 1};
    return image;
  };
  fill("Under", 0.1f, {});
  fill("Cover", 0.2f, {.anchorMin = c.anchorMin, .anchorMax = c.anchorMax, .sizeDelta = {0, 0}})->color.a = c.alpha;
  fill("Over", 0.3f, {});
  ui.Frame();
  engine::RenderScene(*ui.scene, renderer, nullptr, {0, 0, 0, 1});
  EXPECT_EQ(renderer.calls, c.want);
}

const std::vector<std::string> kEverything{"rows 0..1280", "clear", "rows 0..1280", "fill 1",
                                           "fill 2", "fill 3", "rows 0..1280"};

INSTANTIATE_TEST_SUITE_P(
    Images, CanvasCover,
    ::testing::Values(
        CanvasCoverCase{"WholeScreen", {0, 0}, {1, 1}, 1, {"rows 0..1280", "fill 2", "fill 3", "rows 0..1280"}},
        // The bottom half: the clear shows only in the top half.
        CanvasCoverCase{"BottomHalf", {0, 0}, {1, 0.5f}, 1,
                        {"rows 0..640", "clear", "rows 0..1280", "fill 1", "fill 2", "fill 3", "rows 0..1280"}},
        CanvasCoverCase{"SeeThrough", {0, 0}, {1, 1}, 0.99f, kEverything},
        CanvasCoverCase{"NotToTheSides", {0.01f, 0}, {1, 1}, 1, kEverything}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
