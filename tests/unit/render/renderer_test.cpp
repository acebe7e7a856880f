// The drawing API on the headless software renderer, without a scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/software_renderer.h"
#include "engine/render/texture.h"
#include "headless_screen.h"

namespace {

using engine::Affine;
using engine::PixelRect;
using render_test::Near;
using render_test::Rgba;

constexpr Rgba kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255};

class RendererTest : public ::testing::Test {
 protected:
  render_test::HeadlessScreen screen;
  engine::Renderer& r = screen.Renderer();
};

TEST_F(RendererTest, ClipRectsNestAsIntersectionsAndPopBack) {
  r.Clear({0, 0, 0, 1});
  const Affine whole = engine::QuadFromRect({0, 0, 720, 1280});
  r.PushClipRect({100, 100, 200, 200});  // screen pixels from the bottom-left
  r.PushClipRect({150, 150, 400, 400});
  r.FillQuad(whole, {1, 0, 0, 1});
  r.PopClipRect();
  r.PushClipRect({600, 600, 10, 10});  // nothing in common with the outer clip
  r.FillQuad(whole, {0, 1, 0, 1});
  r.PopClipRect();
  r.PopClipRect();
  r.FillQuad(engine::QuadFromRect({700, 1260, 20, 20}), {0, 0, 1, 1});  // clipping is off again

  const render_test::Image img = screen.Read();
  struct Probe {
    float x, y;
    Rgba want;
  } probes[] = {
      {150.5f, 150.5f, kRed},   {299.5f, 299.5f, kRed},   {149.5f, 200, kBlack},
      {200, 300.5f, kBlack},    {120, 120, kBlack},       {605, 605, kBlack},
      {710, 1270, {0, 0, 255, 255}},
  };
  for (const Probe& p : probes) EXPECT_TRUE(Near(img.At(p.x, p.y), p.want)) << p.x << ", " << p.y;
}

TEST_F(RendererTest, SourceRectsCountTexelsFromTheImageTop) {
  // Rows from the top: red green / blue white.
  const std::uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto texture = engine::Texture::FromPixels(2, 2, px);
  ASSERT_TRUE(texture);
  texture->SetSmooth(false);
  struct Case {
    PixelRect source;
    Rgba want;
  } cases[] = {
      {{0, 0, 1, 1}, kRed}, {{1, 0, 1, 1}, {0, 255, 0, 255}},
      {{0, 1, 1, 1}, {0, 0, 255, 255}}, {{1, 1, 1, 1}, {255, 255, 255, 255}},
  };
  r.Clear({0, 0, 0, 1});
  float x = 0;
  for (const Case& c : cases) {
    r.DrawTexture(*texture, c.source, engine::QuadFromRect({x, 0, 40, 40}), {1, 1, 1, 1});
    x += 50;
  }
  const render_test::Image img = screen.Read();
  x = 0;
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(img.At(x + 20, 20), c.want)) << "source at " << c.source.x << ", " << c.source.y;
    x += 50;
  }
}

TEST_F(RendererTest, ShearedQuadAndTintAlpha) {
  r.Clear({0, 0, 0, 1});
  // Unit square → parallelogram (100,100) (300,100) (400,300) (200,300).
  const Affine shear{200, 0, 100, 200, 100, 100, 0};
  auto white = engine::Texture::Solid(4, 4, 255, 255, 255);
  r.DrawTexture(*white, shear, {1, 0, 0, 0.5f});
  const render_test::Image img = screen.Read();
  EXPECT_TRUE(Near(img.At(350, 280), {128, 0, 0, 255}));  // inside, right of x = 300
  EXPECT_TRUE(Near(img.At(120, 280), kBlack));            // left of the slanted edge
  EXPECT_TRUE(Near(img.At(290, 120), {128, 0, 0, 255}));
}

TEST_F(RendererTest, QuadEdgesFallOnWholePixels) {
  r.Clear({0, 0, 0, 1});
  r.FillQuad(engine::QuadFromRect({10, 20, 30, 40}), {1, 0, 0, 1});
  const render_test::Image img = screen.Read();
  EXPECT_TRUE(Near(img.At(10.5f, 20.5f), kRed));
  EXPECT_TRUE(Near(img.At(39.5f, 59.5f), kRed));
  EXPECT_TRUE(Near(img.At(9.5f, 30), kBlack));
  EXPECT_TRUE(Near(img.At(40.5f, 30), kBlack));
  EXPECT_TRUE(Near(img.At(20, 19.5f), kBlack));
  EXPECT_TRUE(Near(img.At(20, 60.5f), kBlack));
}

TEST_F(RendererTest, SmoothScalingBlendsNeighboursWithinTheSourceOnly) {
  // One row: black, white | red, red (an atlas of two pictures).
  const std::uint8_t px[] = {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  auto atlas = engine::Texture::FromPixels(4, 1, px);
  ASSERT_TRUE(atlas && atlas->IsSmooth());
  r.Clear({0, 0, 1, 1});
  r.DrawTexture(*atlas, {0, 0, 2, 1}, engine::QuadFromRect({0, 0, 200, 10}), {1, 1, 1, 1});
  const render_test::Image img = screen.Read();
  EXPECT_TRUE(Near(img.At(20, 5), kBlack));                    // before the first texel centre
  EXPECT_TRUE(Near(img.At(100, 5), {128, 128, 128, 255}, 3));  // half way between the centres
  EXPECT_TRUE(Near(img.At(199, 5), {255, 255, 255, 255}));     // no red from the neighbour
}

TEST_F(RendererTest, UpdatedPixelsAreDrawnNextTime) {
  auto texture = engine::Texture::Solid(2, 2, 255, 0, 0);
  const Affine quad = engine::QuadFromRect({0, 0, 50, 50});
  r.DrawTexture(*texture, quad, {1, 1, 1, 1});
  EXPECT_TRUE(Near(screen.Read().At(25, 25), kRed));
  std::vector<std::uint8_t> green(16, 0);
  for (std::size_t i = 1; i < green.size(); i += 4) green[i] = green[i + 2] = 255;
  ASSERT_TRUE(texture->UpdatePixels(green.data(), green.size()));
  EXPECT_FALSE(texture->UpdatePixels(green.data(), 8));
  r.DrawTexture(*texture, quad, {1, 1, 1, 1});
  EXPECT_TRUE(Near(screen.Read().At(25, 25), {0, 255, 0, 255}));
}

TEST(TextureTest, RejectsWrongSizesAndUnreadableFiles) {
  engine::Log quiet(false);
  EXPECT_FALSE(engine::Texture::FromPixels(2, 2, std::vector<std::uint8_t>(15)));
  EXPECT_FALSE(engine::Texture::FromPixels(0, 2, std::vector<std::uint8_t>{}));
  EXPECT_FALSE(engine::Texture::FromFile("/nonexistent/none.png", &quiet));
  auto a = engine::Texture::Solid(1, 1, 0, 0, 0), b = engine::Texture::Solid(1, 1, 0, 0, 0);
  EXPECT_NE(a->Serial(), b->Serial());
}

TEST_F(RendererTest, ScreenshotToAnUnwritablePlaceFails) {
  EXPECT_FALSE(r.Screenshot("/proc/no/such/shot.png"));
}

TEST(DisplayTest, HeadlessScreenHasTheAskedSize) {
  render_test::HeadlessScreen wide(1280, 720);
  ASSERT_TRUE(wide.display);
  EXPECT_TRUE(wide.display->IsHeadless());
  EXPECT_EQ(wide.Renderer().ScreenWidth(), 1280);
  EXPECT_EQ(wide.Renderer().ScreenHeight(), 720);
  EXPECT_EQ(wide.Renderer().ReadPixels().size(), 1280u * 720u * 4u);
  EXPECT_TRUE(wide.display->PumpEvents(nullptr));
}

TEST(DisplayTest, MissingDisplayIsReportedWithTheHeadlessWayOut) {
  const char* savedDriver = std::getenv("SDL_VIDEODRIVER");
  const char* savedDisplay = std::getenv("DISPLAY");
  const std::string driver = savedDriver ? savedDriver : "", display = savedDisplay ? savedDisplay : "";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  unsetenv("DISPLAY");
  engine::Log quiet(false);
  std::string error;
  auto window = engine::Display::Open({}, quiet, error);
  EXPECT_FALSE(window);
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  if (savedDriver) setenv("SDL_VIDEODRIVER", driver.c_str(), 1); else unsetenv("SDL_VIDEODRIVER");
  if (savedDisplay) setenv("DISPLAY", display.c_str(), 1);
}

// 40 × 30 texels. Per row: see-through edge, opaque run (cut in two in some rows), one
// see-through texel, a hole (colour under zero alpha in some rows, an opaque island in
// others), opaque again; so its rows and its columns have runs of every kind, of many lengths.
std::vector<std::uint8_t> PictureWithRuns(int width, int height) {
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(width * height * 4));
  std::uint32_t seed = 99;
  auto noise = [&] { return static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* t = &texels[static_cast<std::size_t>((y * width + x) * 4)];
      const bool isHole = x >= 16 && x < 34 && !(y % 7 == 3 && x >= 20 && x < 24);
      for (int c = 0; c < 3; ++c) t[c] = isHole && y % 2 ? 0 : noise();
      const bool isSeeThrough = x < 3 || x == 15 || (y % 5 == 2 && x == 9);
      t[3] = isHole ? 0 : isSeeThrough ? static_cast<std::uint8_t>(60 + x * 10) : 255;
    }
  return texels;
}

// A screen of one colour to draw on.
struct Screen {
  int width, height;
  engine::Color background;
};

// The draw made once whole and once a pixel column at a time (each span too short for any
// shortcut): both must come out the same.
void ExpectWholeAsByColumn(const engine::Texture& texture, PixelRect source, const Affine& quad, engine::Color tint,
                           Screen screen, const char* what) {
  engine::SoftwareRenderer whole(screen.width, screen.height), byColumn(screen.width, screen.height);
  for (engine::SoftwareRenderer* r : {&whole, &byColumn}) r->Clear(screen.background);
  whole.DrawTexture(texture, source, quad, tint);
  for (int col = 0; col < screen.width; ++col) {
    byColumn.PushClipRect({static_cast<float>(col), 0, 1, static_cast<float>(screen.height)});
    byColumn.DrawTexture(texture, source, quad, tint);
    byColumn.PopClipRect();
  }
  EXPECT_EQ(whole.Pixels(), byColumn.Pixels()) << what;
}

}  // namespace

// Smooth draws work along each row several pixels at a time: a row drawn in one go must come
// out as the same row drawn one pixel at a time (here each column clipped on its own). The
// scales keep texel steps exact in 16.16, so the two ways step through the same coordinates.
TEST(SoftwareSpansTest, RowsDrawnAtOnceMatchThemDrawnPixelByPixel) {
  constexpr int kW = 61, kH = 47;  // odd: a pair of pixels and one left over
  std::vector<std::uint8_t> noise(static_cast<std::size_t>(13 * 11 * 4));
  std::uint32_t seed = 12345;
  for (auto& v : noise) v = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  auto texture = engine::Texture::FromPixels(13, 11, noise);
  ASSERT_TRUE(texture && texture->IsSmooth());
  struct Case {
    const char* what;
    PixelRect source;
    Affine quad;
    engine::Color tint;
  };
  const Case cases[] = {
      {"four times larger", {0, 0, 13, 11}, engine::QuadFromRect({0, 0, 52, 44}), {1, 1, 1, 1}},
      {"half the size, part of the image", {1, 1, 12, 10}, engine::QuadFromRect({3, 2, 6, 5}), {1, 1, 1, 1}},
      {"mirrored", {0, 0, 13, 11}, engine::QuadFromRect({50, 1, -26, 22}), {1, 1, 1, 1}},
      {"tinted and see-through", {0, 0, 13, 11}, engine::QuadFromRect({-1, -2, 52, 44}), {0.8f, 0.3f, 0.6f, 0.55f}},
  };
  for (const Case& c : cases)
    ExpectWholeAsByColumn(*texture, c.source, c.quad, c.tint, {kW, kH, {0.2f, 0.4f, 0.6f, 1}}, c.what);
}

// A large draw along texel rows (or columns, turned a quarter) skips the texels that are wholly
// transparent and stores the wholly opaque ones without blending (as the texture's runs tell):
// it must come out as blending every pixel does, which each column drawn on its own (too
// short a span) still does. The scales keep texel steps exact in 16.16, as above.
TEST(SoftwareSpansTest, SkippedAndStoredTexelsMatchBlendingEveryPixel) {
  constexpr int kTw = 40, kTh = 30, kW = 180, kH = 180;
  std::vector<std::uint8_t> texels = PictureWithRuns(kTw, kTh);
  auto texture = engine::Texture::FromPixels(kTw, kTh, texels);
  ASSERT_TRUE(texture && texture->IsSmooth() && !texture->IsOpaque());
  struct Case {
    const char* what;
    PixelRect source;
    Affine quad;
    engine::Color tint;
    bool isRepainted = false;  // the hole filled before the draw
  };
  const Case cases[] = {
      {"four times larger", {0, 0, kTw, kTh}, engine::QuadFromRect({5, 10, 160, 120}), {1, 1, 1, 1}},
      {"tinted, opaque", {0, 0, kTw, kTh}, engine::QuadFromRect({-7, 1, 160, 120}), {0.3f, 0.9f, 0.5f, 1}},
      {"see-through", {0, 0, kTw, kTh}, engine::QuadFromRect({4, 2.5f, 160, 120}), {1, 1, 1, 0.6f}},
      {"mirrored, part of the image", {2, 1, 36, 27}, engine::QuadFromRect({150, 4, -144, 108}), {1, 1, 1, 1}},
      {"a quarter turn", {0, 0, kTw, kTh}, Affine{0, 160, -120, 0, 150, 7}, {1, 1, 1, 1}},
      {"three quarters, see-through", {1, 2, 37, 26}, Affine{0, -148, 104, 0, 30, 170}, {1, 1, 1, 0.7f}},
      {"hole filled", {0, 0, kTw, kTh}, engine::QuadFromRect({5, 10, 160, 120}), {1, 1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    if (c.isRepainted) {
      for (std::size_t i = 3; i < texels.size(); i += 4) texels[i] = 255;
      ASSERT_TRUE(texture->UpdatePixels(texels.data(), texels.size()));
    }
    ExpectWholeAsByColumn(*texture, c.source, c.quad, c.tint, {kW, kH, {0.7f, 0.2f, 0.4f, 1}}, c.what);
  }
}

// Turned a quarter, a span walks down a texel column: it must sample as a span along the rows
// of the same picture transposed, drawn so that each pixel lands on the same texel point.
TEST(SoftwareSpansTest, AQuarterTurnSamplesAsTheTransposedPictureAlongItsRows) {
  constexpr int kTw = 40, kTh = 30, kW = 180, kH = 180;
  const std::vector<std::uint8_t> texels = PictureWithRuns(kTw, kTh);
  std::vector<std::uint8_t> transposed(texels.size());
  for (int y = 0; y < kTh; ++y)
    for (int x = 0; x < kTw; ++x)
      std::memcpy(&transposed[static_cast<std::size_t>((x * kTh + y) * 4)],
                  &texels[static_cast<std::size_t>((y * kTw + x) * 4)], 4);
  auto picture = engine::Texture::FromPixels(kTw, kTh, texels);
  auto turned = engine::Texture::FromPixels(kTh, kTw, transposed);
  ASSERT_TRUE(picture && turned);
  // Pixel (x, y) on both: texel column (y - 7) / 4 and row (x - 30) / 4 of the picture.
  const Affine quarterTurn{0, 160, -120, 0, 150, 7}, rowsOfTurned{120, 0, 0, -160, 30, 167};
  for (const engine::Color tint : {engine::Color{1, 1, 1, 1}, engine::Color{0.9f, 0.4f, 1, 0.5f}}) {
    engine::SoftwareRenderer down(kW, kH), along(kW, kH);
    for (engine::SoftwareRenderer* r : {&down, &along}) r->Clear({0.1f, 0.6f, 0.3f, 1});
    down.DrawTexture(*picture, {0, 0, kTw, kTh}, quarterTurn, tint);
    along.DrawTexture(*turned, {0, 0, kTh, kTw}, rowsOfTurned, tint);
    EXPECT_EQ(down.Pixels(), along.Pixels()) << "tint alpha " << tint.a;
  }
}

// A large opaque picture drawn the same way again is copied from pixels kept on the side:
// whatever the draw area, rows and clip, each draw must come out as a fresh renderer draws it,
// and new texels or a moved quad must not show the old ones.
TEST(SoftwareKeptTest, APictureDrawnAgainComesOutAsDrawnAfresh) {
  constexpr int kW = 96, kH = 64;
  std::vector<std::uint8_t> noise(static_cast<std::size_t>(37 * 23 * 4));
  std::uint32_t seed = 777;
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  auto texture = engine::Texture::FromPixels(37, 23, noise);
  ASSERT_TRUE(texture && texture->IsOpaque());
  const Affine placed = engine::QuadFromRect({3.3f, 2.7f, 80.6f, 55.1f});
  const Affine moved = engine::QuadFromRect({5.1f, 1.2f, 80.6f, 55.1f});
  struct Step {
    engine::PixelBox area;
    engine::RowSpan rows;
    bool isClipped = false;
    bool isRepainted = false;  // new texels before the draw
    bool isMoved = false;
  };
  const engine::PixelBox all{0, 0, kW, kH}, corner{10, 8, 30, 20}, middle{40, 20, 70, 50};
  std::vector<Step> steps = {
      {all, {0, kH}}, {all, {0, kH}}, {corner, {0, kH}}, {all, {12, 40}},  // seen, kept, copied
      {all, {0, kH}, true}, {all, {0, kH}, true},                           // another clip
      {all, {0, kH}, false, true},                                           // new texels
  };
  for (int i = 0; i < 10; ++i) steps.push_back({i % 2 ? corner : middle, {0, kH}});  // settles
  steps.push_back({all, {0, kH}});
  steps.push_back({all, {0, kH}, false, false, true});
  steps.push_back({middle, {0, kH}, false, false, true});
  engine::SoftwareRenderer kept(kW, kH);
  for (std::size_t n = 0; n < steps.size(); ++n) {
    const Step& s = steps[n];
    if (s.isRepainted) {
      for (std::size_t i = 0; i < noise.size(); i += 4) noise[i] = static_cast<std::uint8_t>(255 - noise[i]);
      ASSERT_TRUE(texture->UpdatePixels(noise.data(), noise.size()));
    }
    engine::SoftwareRenderer fresh(kW, kH);
    const engine::Color background{0.1f * static_cast<float>(n % 7), 0.5f, 0.2f, 1};
    for (engine::SoftwareRenderer* r : {&kept, &fresh}) {
      r->Clear(background);  // the whole screen: a draw that leaks out of its area shows
      r->SetDrawArea(s.area);
      r->LimitRows(s.rows);
      if (s.isClipped) r->PushClipRect({20, 10, 50, 40});
      r->DrawTexture(*texture, {0, 0, 37, 23}, s.isMoved ? moved : placed, {1, 1, 1, 1});
      if (s.isClipped) r->PopClipRect();
      r->LimitRows({0, kH});
      r->ClearDrawArea();
      r->EndFrame();
    }
    EXPECT_EQ(kept.Pixels(), fresh.Pixels()) << "step " << n;
  }
}
