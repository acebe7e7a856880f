// Every kind of PNG a tool may write reads as the RGBA colours it holds; a damaged file, one
// that is not a PNG and one too large for a texture each say why; a screenshot reads back as
// the pixels it was written from. The files are written here with libpng's own writer.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/render/texture_impl.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A PNG as the file stores it: rows packed at the file's depth (16-bit samples big-endian).
struct PngFile {
  png_uint_32 width = 0, height = 0;
  int depth = 8, colourType = PNG_COLOR_TYPE_RGBA;
  bool isInterlaced = false;
  Bytes rows{};
  std::vector<png_color> palette{};
  Bytes paletteAlpha{};  // tRNS of a palette
  bool hasKey = false;  // tRNS of grey or RGB: the colour below is transparent
  png_color_16 key{};
};

bool Write(const fs::path& path, const PngFile& f) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const std::size_t stride = f.rows.size() / f.height;
  std::vector<png_bytep> rows;
  for (png_uint_32 y = 0; y < f.height; ++y)
    rows.push_back(const_cast<png_bytep>(f.rows.data() + y * stride));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, f.width, f.height, f.depth, f.colourType,
               f.isInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!f.palette.empty())
    png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
  if (!f.paletteAlpha.empty())
    png_set_tRNS(png, info, f.paletteAlpha.data(), static_cast<int>(f.paletteAlpha.size()), nullptr);
  if (f.hasKey) png_set_tRNS(png, info, nullptr, 0, &f.key);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0;
}

// A 5×5 picture of distinct texels: Adam7 puts them in all seven passes.
Bytes Distinct() {
  Bytes px;
  for (int i = 0; i < 25; ++i)
    px.insert(px.end(), {static_cast<std::uint8_t>(i * 10), static_cast<std::uint8_t>(250 - i * 10),
                         static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(100 + i * 6)});
  return px;
}

struct KindCase {
  const char* name;
  PngFile file{};
  Bytes want{};           // the RGBA texels, or empty when it cannot be read
  const char* why = "";   // what the error line says besides the file's name
  std::size_t cutTo = 0;  // keep only this many bytes of the file
  std::string text{};     // written instead of a PNG when not empty
};

png_color_16 GreyKey(png_uint_16 grey) {
  png_color_16 key{};
  key.gray = grey;
  return key;
}

std::vector<KindCase> Kinds() {
  return {
      {.name = "palette with transparent entries",
       .file = {.width = 3, .height = 1, .colourType = PNG_COLOR_TYPE_PALETTE, .rows = {0, 1, 2},
                .palette = {{255, 0, 0}, {0, 128, 255}, {10, 200, 30}}, .paletteAlpha = {255, 0, 100}},
       .want = {255, 0, 0, 255, 0, 128, 255, 0, 10, 200, 30, 100}},
      // Two bits an index, four texels in a byte; no tRNS: every entry opaque.
      {.name = "packed palette",
       .file = {.width = 4, .height = 1, .depth = 2, .colourType = PNG_COLOR_TYPE_PALETTE, .rows = {0b00011001},
                .palette = {{9, 8, 7}, {1, 2, 3}, {40, 50, 60}}},
       .want = {9, 8, 7, 255, 1, 2, 3, 255, 40, 50, 60, 255, 1, 2, 3, 255}},
      {.name = "grey and alpha",
       .file = {.width = 3, .height = 1, .colourType = PNG_COLOR_TYPE_GRAY_ALPHA, .rows = {0, 0, 128, 64, 255, 255}},
       .want = {0, 0, 0, 0, 128, 128, 128, 64, 255, 255, 255, 255}},
      {.name = "grey with a colour key",
       .file = {.width = 2, .height = 1, .colourType = PNG_COLOR_TYPE_GRAY, .rows = {5, 9}, .hasKey = true,
                .key = GreyKey(9)},
       .want = {5, 5, 5, 255, 9, 9, 9, 0}},
      {.name = "RGB without alpha",
       .file = {.width = 2, .height = 1, .colourType = PNG_COLOR_TYPE_RGB, .rows = {10, 20, 30, 200, 100, 0}},
       .want = {10, 20, 30, 255, 200, 100, 0, 255}},
      // The samples mean what their high bytes would in an 8-bit file, not linear light
      // (read as linear, 0x8080 would come out 186).
      {.name = "16-bit RGBA",
       .file = {.width = 2, .height = 1, .depth = 16,
                .rows = {0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0x10, 0x10, 0xc0, 0xc0, 0x01, 0x01, 0xff, 0xff, 0xff, 0xff}},
       .want = {128, 64, 32, 16, 192, 1, 255, 255}},
      {.name = "interlaced", .file = {.width = 5, .height = 5, .isInterlaced = true, .rows = Distinct()}, .want = Distinct()},
      // The header is whole, so the size is known; the pixels are not there.
      {.name = "cut short",
       .file = {.width = 16, .height = 16, .rows = Bytes(16 * 16 * 4, 77)},
       .want = Bytes(16 * 16 * 4, 0),
       .why = "cannot read image '",
       .cutTo = 50},
      {.name = "not a PNG", .why = "cannot read image '", .text = "GIF89a and then some"},
      {.name = "wider than a texture may be",
       .file = {.width = 40000, .height = 1, .colourType = PNG_COLOR_TYPE_GRAY, .rows = Bytes(40000, 3)},
       .why = "40000x1 is larger than a texture may be"},
  };
}

class TexturePng : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("texture-png-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    sink_ = engine::FallbackLog().AddSink(
        [this](engine::Log::Level, std::string_view line) { errors_.emplace_back(line); });
  }
  void TearDown() override {
    engine::FallbackLog().RemoveSink(sink_);
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::vector<std::string> errors_;
  int sink_ = 0;
};

TEST_F(TexturePng, EachKindReadsAsItsColoursOrSaysWhyNot) {
  for (const KindCase& c : Kinds()) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    const fs::path path = dir_ / (std::string(c.name) + ".png");
    if (c.text.empty()) {
      ASSERT_TRUE(Write(path, c.file));
    } else {
      std::ofstream(path) << c.text;
    }
    if (c.cutTo) fs::resize_file(path, c.cutTo);

    const auto texture = engine::Texture::FromFile(path.string());
    if (!c.want.empty()) {
      ASSERT_TRUE(texture);
      EXPECT_EQ(texture->Width(), static_cast<int>(c.file.width));
      EXPECT_EQ(texture->Height(), static_cast<int>(c.file.height));
      EXPECT_EQ(texture->Pixels(), c.want);
    } else {
      EXPECT_FALSE(texture);
    }
    if (*c.why) {
      ASSERT_EQ(errors_.size(), 1u);
      EXPECT_NE(errors_[0].find(c.why), std::string::npos) << errors_[0];
      EXPECT_NE(errors_[0].find(path.string()), std::string::npos) << errors_[0];
    } else {
      EXPECT_TRUE(errors_.empty()) << errors_[0];
    }
  }
}

TEST_F(TexturePng, AScreenshotReadsBackAsItsPixelsAndAnUnwritablePlaceSaysSo) {
  constexpr int kW = 7, kH = 3;  // odd sizes: rows that are not a multiple of eight bytes
  Bytes px(kW * kH * 4);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 37 + i / 4);
  engine::Log log(false);
  std::vector<std::string> logged;
  log.AddSink([&logged](engine::Log::Level, std::string_view line) { logged.emplace_back(line); });

  const fs::path shot = dir_ / "new folder" / "shot.png";
  ASSERT_TRUE(engine::SavePng(shot.string(), px, kW, kH, log));
  const auto texture = engine::Texture::FromFile(shot.string());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), kW);
  EXPECT_EQ(texture->Pixels(), px);
  EXPECT_TRUE(logged.empty());

  std::ofstream(dir_ / "a file");
  const fs::path nowhere = dir_ / "a file" / "shot.png";
  EXPECT_FALSE(engine::SavePng(nowhere.string(), px, kW, kH, log));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("Screenshot: cannot write '" + nowhere.string() + "'"), std::string::npos)
      << logged[0];
}

}  // namespace
