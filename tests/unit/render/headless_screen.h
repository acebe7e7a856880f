/*
 * Opens a display without a window and hands it to a world, whose scene, log, clock and context
 * tests then reach through one object. A test draws through the renderer, takes a copy of the
 * screen with Read, probes it at points counted from the bottom-left, and compares colours with
 * Near. The world owns the display and the scene, so the pointers and references here last as long
 * as the object itself.
 */
#pragma once
// A headless display, an engine context and a scene to draw into, for render tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"

namespace render_test {

struct Rgba {
  int r, g, b, a;
};

// Each channel may be off by the tolerance itself, so 253 passes for 255 and 252 does not.
inline ::testing::AssertionResult Near(Rgba got, Rgba want, int tolerance = 2) {
  auto off = [&](int x, int y) { return x - y > tolerance || y - x > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b
                                         << ", " << got.a << "), want (" << want.r << ", "
                                         << want.g << ", " << want.b << ", " << want.a << ")";
  return ::testing::AssertionSuccess();
}

// RGBA rows from the top, read at a screen point (pixels, origin bottom-left, y up).
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  [[nodiscard]] Rgba At(float x, float y) const {
    const int col = static_cast<int>(x);
    // Rows are stored from the top: on 1280 rows, y = 150.5 reads row 1129. A point outside gives
    // -1 in each channel, which cannot pass for an opaque colour at the default tolerance.
    const int row = height - 1 - static_cast<int>(y);
    if (col < 0 || row < 0 || col >= width || row >= height) return {-1, -1, -1, -1};
    const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(col)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
};

class HeadlessScreen {
 public:
  explicit HeadlessScreen(int width = 720, int height = 1280) {
    engine::DisplayOptions options;
    options.isHeadless = true;
    options.screenWidth = width;
    options.screenHeight = height;
    std::string error;
    std::unique_ptr<engine::Display> opened = engine::Display::Open(options, log, error);
    // EXPECT, as a constructor cannot use ASSERT. After a failure display stays null, and Renderer
    // and Read must not be called.
    EXPECT_TRUE(opened) << error;
    if (opened) display = &world.InstallDisplay(std::move(opened));
    scene = &world.GetScene();
  }

  [[nodiscard]] engine::Renderer& Renderer() { return display->GetRenderer(); }
  [[nodiscard]] Image Read() {
    return {Renderer().ScreenWidth(), Renderer().ScreenHeight(), Renderer().ReadPixels()};
  }

  // Declared first because the references below are bound from it.
  engine::World world;
  engine::Log& log = world.GetLog();
  engine::Clock& clock = world.GetClock();
  engine::EngineContext& context = world.Context();
  engine::Display* display = nullptr;
  engine::Scene* scene = nullptr;
};

}  // namespace render_test
