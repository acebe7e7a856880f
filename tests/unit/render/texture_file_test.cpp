// A PNG texture knows its size from the file's header at once and reads its pixels on first
// use: they are right on the first draw, whoever asks first, and the same when they were
// decoded ahead in the background.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <future>
#include <thread>
#include <vector>

#include "engine/assets/background_jobs.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_impl.h"
#include "headless_screen.h"

namespace {

namespace fs = std::filesystem;
using render_test::Near;

constexpr int kW = 6, kH = 4;

fs::path TempPng(const char* name) {
  return fs::path(::testing::TempDir()) /
         (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + name);
}

// A picture with a different colour in each quarter, written as a PNG; returns its pixels.
std::vector<std::uint8_t> WriteQuarters(const fs::path& path) {
  render_test::HeadlessScreen screen(kW, kH);
  engine::Renderer& r = screen.Renderer();
  r.Clear({1, 1, 1, 1});
  r.FillQuad(engine::QuadFromRect({0, 0, 3, 2}), {1, 0, 0, 1});
  r.FillQuad(engine::QuadFromRect({3, 0, 3, 2}), {0, 1, 0, 1});
  r.FillQuad(engine::QuadFromRect({0, 2, 3, 2}), {0, 0, 1, 1});
  EXPECT_TRUE(r.Screenshot(path.string()));
  return r.ReadPixels();
}

TEST(TextureFile, TheSizeIsKnownAtOnceAndTheFirstDrawHasThePixels) {
  const fs::path png = TempPng(".png");
  const std::vector<std::uint8_t> drawn = WriteQuarters(png);
  const auto texture = engine::Texture::FromFile(png.string());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), kW);
  EXPECT_EQ(texture->Height(), kH);

  render_test::HeadlessScreen screen(kW, kH);
  texture->SetSmooth(false);
  screen.Renderer().Clear({0, 0, 0, 1});
  screen.Renderer().DrawTexture(*texture, engine::QuadFromRect({0, 0, kW, kH}), {1, 1, 1, 1});
  EXPECT_EQ(screen.Renderer().ReadPixels(), drawn);
  EXPECT_EQ(texture->Pixels(), drawn);
  EXPECT_TRUE(Near(screen.Read().At(0.5f, 0.5f), {255, 0, 0, 255}));
}

TEST(TextureFile, ThreadsAskingFirstAtOnceAllSeeTheSamePixels) {
  const fs::path png = TempPng(".png");
  const std::vector<std::uint8_t> drawn = WriteQuarters(png);
  const auto texture = engine::Texture::FromFile(png.string());
  ASSERT_TRUE(texture);
  std::vector<std::vector<std::uint8_t>> seen(4);
  std::vector<std::thread> threads;
  for (auto& out : seen) threads.emplace_back([&texture, &out] { out = texture->Pixels(); });
  for (auto& t : threads) t.join();
  for (const auto& out : seen) EXPECT_EQ(out, drawn);
}

TEST(TextureFile, ACutBodyDrawsTransparentAtItsSizeAndSaysWhy) {
  const fs::path png = TempPng(".png");
  WriteQuarters(png);
  fs::resize_file(png, 45);  // the signature, the header chunk and a little of the next
  std::vector<std::string> errors;
  const int sink = engine::FallbackLog().AddSink(
      [&errors](engine::Log::Level, std::string_view line) { errors.emplace_back(line); });
  const auto texture = engine::Texture::FromFile(png.string());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), kW);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(texture->Pixels(), std::vector<std::uint8_t>(kW * kH * 4, 0));
  engine::FallbackLog().RemoveSink(sink);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(png.filename().string()), std::string::npos) << errors[0];
}

// Paletted art (the backgrounds) is read into colours; a palette entry the file marks as
// transparent (a colour key) keeps its colour with no alpha.
TEST(TextureFile, APaletteImageReadsAsItsColours) {
  constexpr std::uint8_t kRed[] = {255, 0, 0}, kBlue[] = {0, 128, 255}, kGreen[] = {10, 200, 30};
  const std::uint8_t* const indices[] = {kRed, kBlue, kGreen, kBlue, kGreen, kGreen, kRed, kBlue};
  for (const bool isBlueKeyed : {false, true}) {
    SCOPED_TRACE(isBlueKeyed ? "blue keyed" : "plain");
    const auto texture = engine::Texture::FromFile(
        std::string(SPINSIGHT_FIXTURES) + (isBlueKeyed ? "/sprites/palette_key.png" : "/sprites/palette.png"));
    ASSERT_TRUE(texture);
    std::vector<std::uint8_t> want;
    for (const std::uint8_t* colour : indices) {
      want.insert(want.end(), colour, colour + 3);
      want.push_back(isBlueKeyed && colour == kBlue ? 0 : 255);
    }
    EXPECT_EQ(texture->Pixels(), want);
    EXPECT_EQ(texture->IsOpaque(), !isBlueKeyed);
  }
}

TEST(TextureFile, WhatIsNotAPngIsStillReadOrRefusedAtOnce) {
  engine::Log quiet(false);
  const fs::path fake = TempPng(".png");
  std::ofstream(fake) << "not an image";
  EXPECT_FALSE(engine::Texture::FromFile(fake.string(), &quiet));
}

// A picture of every colour and alpha a texel can have in one row each, so that a
// premultiplied copy is checked texel by texel.
std::vector<std::uint8_t> EveryAlpha(int width, int height) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    const std::size_t texel = i / 4;
    px[i] = static_cast<std::uint8_t>(texel % 256);
    px[i + 1] = static_cast<std::uint8_t>(255 - texel % 256);
    px[i + 2] = static_cast<std::uint8_t>(texel * 7 % 256);
    px[i + 3] = static_cast<std::uint8_t>(texel / 256 % 256);
  }
  return px;
}

std::vector<std::uint8_t> Opaque(int width, int height) {
  std::vector<std::uint8_t> px = EveryAlpha(width, height);
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

struct AheadCase {
  const char* name;
  std::vector<std::uint8_t> (*pixels)(int, int);
  bool isCut;
  bool isOpaque;
};

// Decoded ahead, a texture is ready before any draw and gives what a first draw works out for
// itself; a damaged file still says so once and stays transparent.
TEST(TextureFile, DecodedAheadItGivesWhatTheFirstDrawWouldWorkOut) {
  constexpr int kSide = 256;
  const AheadCase cases[] = {{"every alpha", EveryAlpha, false, false},
                             {"opaque", Opaque, false, true},
                             {"cut", Opaque, true, false}};
  for (const AheadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path png = TempPng((std::string("-") + c.name + ".png").c_str());
    engine::Log quiet(false);
    ASSERT_TRUE(engine::SavePng(png.string(), c.pixels(kSide, kSide), kSide, kSide, quiet));
    if (c.isCut) fs::resize_file(png, 60);
    std::vector<std::string> errors;
    const int sink = engine::FallbackLog().AddSink(
        [&errors](engine::Log::Level, std::string_view line) { errors.emplace_back(line); });
    const auto ahead = engine::Texture::FromFile(png.string());
    const auto firstDrawn = engine::Texture::FromFile(png.string());
    ASSERT_TRUE(ahead && firstDrawn);
    {
      engine::BackgroundJobs jobs;
      engine::Texture::PrepareInBackground(ahead, jobs);
      jobs.WaitIdle();
    }
    EXPECT_TRUE(ahead->IsPreparedForDrawing());
    EXPECT_FALSE(firstDrawn->IsPreparedForDrawing());
    EXPECT_EQ(errors.size(), c.isCut ? 1u : 0u);

    EXPECT_EQ(ahead->IsOpaque(), c.isOpaque);
    EXPECT_EQ(firstDrawn->IsOpaque(), c.isOpaque);
    const std::vector<std::uint8_t>& straight = firstDrawn->Pixels();
    EXPECT_EQ(ahead->Pixels(), straight);
    EXPECT_EQ(straight, c.isCut ? std::vector<std::uint8_t>(kSide * kSide * 4, 0) : c.pixels(kSide, kSide));
    const std::vector<std::uint8_t>& premultiplied = ahead->PremultipliedPixels();
    EXPECT_EQ(firstDrawn->PremultipliedPixels(), premultiplied);
    int wrong = 0;
    for (std::size_t i = 0; i < straight.size(); i += 4) {
      const unsigned a = straight[i + 3];
      for (std::size_t k = 0; k < 3; ++k)
        wrong += premultiplied[i + k] != (straight[i + k] * a + 127) / 255;
      wrong += premultiplied[i + 3] != a;
    }
    EXPECT_EQ(wrong, 0);
    engine::FallbackLog().RemoveSink(sink);
    EXPECT_EQ(errors.size(), c.isCut ? 2u : 0u) << "one line for each texture";
  }
}

// A draw does not wait for its turn in the queue, and a texture let go before its turn is
// neither kept nor decoded.
TEST(TextureFile, ADrawMeetsItsDecodeAheadWhereverThatHasGot) {
  const fs::path png = TempPng(".png");
  const std::vector<std::uint8_t> drawn = WriteQuarters(png);
  engine::BackgroundJobs jobs;
  std::promise<void> release;
  jobs.Post([future = release.get_future().share()] { future.wait(); });

  auto dropped = engine::Texture::FromFile(png.string());
  engine::Texture::PrepareInBackground(dropped, jobs);
  const std::weak_ptr<engine::Texture> weak = dropped;
  dropped.reset();
  EXPECT_TRUE(weak.expired());

  std::vector<std::shared_ptr<engine::Texture>> queued;
  for (int i = 0; i < 8; ++i) {
    queued.push_back(engine::Texture::FromFile(png.string()));
    engine::Texture::PrepareInBackground(queued.back(), jobs);
  }
  render_test::HeadlessScreen screen(kW, kH);
  const auto drawAt = [&screen](const engine::Texture& texture) {
    screen.Renderer().Clear({0, 0, 0, 1});
    screen.Renderer().DrawTexture(texture, engine::QuadFromRect({0, 0, kW, kH}), {1, 1, 1, 1});
    return screen.Renderer().ReadPixels();
  };
  queued[0]->SetSmooth(false);
  EXPECT_EQ(drawAt(*queued[0]), drawn) << "drawn while the queue is held";
  release.set_value();
  for (const auto& texture : queued) {  // drawn while the queue runs
    texture->SetSmooth(false);
    EXPECT_EQ(drawAt(*texture), drawn);
  }
  jobs.WaitIdle();
  for (const auto& texture : queued) EXPECT_TRUE(texture->IsPreparedForDrawing());
}

}  // namespace
