// Rows painted opaquely from edge to edge hide what was drawn before them: the software
// renderer may leave those rows out, and what it draws in the others is unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/software_renderer.h"
#include "engine/render/texture.h"

namespace {

using engine::RowSpan;

struct UncoveredCase {
  const char* name;
  std::vector<RowSpan> covered;
  RowSpan want;
};

class Uncovered : public ::testing::TestWithParam<UncoveredCase> {};

TEST_P(Uncovered, SpansTheFirstToTheLastFreeRow) {
  EXPECT_EQ(engine::UncoveredRows(GetParam().covered, 100), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Uncovered,
    ::testing::Values(UncoveredCase{"Nothing", {}, {0, 100}},
                      UncoveredCase{"Everything", {{0, 100}}, {}},
                      UncoveredCase{"PastTheEdges", {{-5, 40}, {30, 140}}, {}},
                      UncoveredCase{"TopAndBottomLeaveAWindow", {{70, 100}, {0, 20}}, {20, 70}},
                      UncoveredCase{"TwoGapsGiveOneSpan", {{0, 10}, {20, 30}, {40, 100}}, {10, 40}},
                      UncoveredCase{"EmptySpansCountForNothing", {{50, 50}, {0, 0}}, {0, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CrossedCase {
  const char* name;
  engine::Affine quad;
  RowSpan want;
};

class Crossed : public ::testing::TestWithParam<CrossedCase> {};

TEST_P(Crossed, HoldsTheRowsWhoseCentresItSurelyCovers) {
  EXPECT_EQ(engine::RowsCrossedBy(GetParam().quad, 100, 100), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Quads, Crossed,
    ::testing::Values(CrossedCase{"WholeScreen", {100, 0, 0, 100, 0, 0, 0}, {0, 100}},
                      CrossedCase{"Mirrored", {-100, 0, 0, -100, 100, 100, 0}, {0, 100}},
                      // y 10..30 from the bottom: rows 70..89 from the top.
                      CrossedCase{"ABand", {100, 0, 0, 20, 0, 10, 0}, {70, 90}},
                      // An edge at a pixel centre is not sure to cover it.
                      CrossedCase{"EdgeOnACentre", {100, 0, 0, 20, 0, 10.5f, 0}, {70, 89}},
                      CrossedCase{"NotToTheSide", {99.5f, 0, 0, 100, 0, 0, 0}, {}},
                      CrossedCase{"Sheared", {100, 0, 1, 100, 0, 0, 0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A turned, scaled, half-transparent smooth picture: every pixel goes through the bilinear
// blend with fractional steps.
void DrawTurned(engine::SoftwareRenderer& r, const engine::Texture& t) {
  r.Clear({0.2f, 0.4f, 0.6f, 1});
  const float c = std::cos(0.3f), s = std::sin(0.3f);
  r.DrawTexture(t, {150 * c, 150 * s, -170 * s, 170 * c, 60, 10, 0}, {1, 0.8f, 0.9f, 0.7f});
  r.FillQuad({200, 0, 0, 90, -10, 50, 0}, {0.9f, 0.1f, 0.3f, 0.45f});
}

TEST(LimitedRows, RowsInsideComeOutTheSameAndRowsOutsideAreLeftAlone) {
  std::vector<std::uint8_t> texels(17 * 13 * 4);
  for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(i * 37 % 251);
  auto texture = engine::Texture::FromPixels(17, 13, texels);
  texture->SetSmooth(true);

  engine::SoftwareRenderer whole(160, 120), limited(160, 120);
  DrawTurned(whole, *texture);
  limited.Clear({0, 0, 0, 1});
  const std::vector<std::uint8_t> before = limited.Pixels();
  limited.LimitRows({30, 75});
  DrawTurned(limited, *texture);

  const std::size_t row = 160 * 4;
  for (std::size_t y = 0; y < 120; ++y) {
    const auto& want = (y >= 30 && y < 75) ? whole.Pixels() : before;
    EXPECT_EQ(std::memcmp(limited.Pixels().data() + y * row, want.data() + y * row, row), 0) << "row " << y;
  }
}

}  // namespace
