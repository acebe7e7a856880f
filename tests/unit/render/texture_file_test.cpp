// A PNG texture knows its size from the file's header at once and reads its pixels on first
// use: they are right on the first draw, whoever asks first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

TEST(TextureFile, WhatIsNotAPngIsStillReadOrRefusedAtOnce) {
  engine::Log quiet(false);
  const fs::path fake = TempPng(".png");
  std::ofstream(fake) << "not an image";
  EXPECT_FALSE(engine::Texture::FromFile(fake.string(), &quiet));
}

}  // namespace
