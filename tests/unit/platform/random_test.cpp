/*
 * Checks the seeded generator: equal seeds give equal draws, integer ranges leave out their upper
 * bound, and float draws stay within both bounds, which they may touch.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/platform/random.h"

namespace {

TEST(RandomDraws, ASeedReplaysTheSameDraws) {
  engine::Random a(1234);
  engine::Random b(1234);
  engine::Random other(99);
  int differences = 0;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    differences += x != other.Range(0, 1000);
    EXPECT_EQ(a.Value01(), b.Value01());
  }
  // Unrelated draws over 1000 values agree about once in 1000, so 90 leaves ample room.
  EXPECT_GT(differences, 90);
}

TEST(RandomDraws, IntegerRangeExcludesItsUpperBoundAndReachesEveryValue) {
  engine::Random random(7);
  std::array<int, 4> seen{};
  for (int i = 0; i < 4000; ++i) {
    const int x = random.Range(-2, 2);
    ASSERT_GE(x, -2);
    ASSERT_LT(x, 2);
    ++seen[static_cast<std::size_t>(x + 2)];
  }
  // Four values share 4000 draws, about 1000 each.
  for (int count : seen) EXPECT_GT(count, 800);
  // An empty or reversed range gives its first argument.
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 3), 5);
}

TEST(RandomDraws, FloatDrawsStayInsideTheirBounds) {
  engine::Random random(3);
  for (int i = 0; i < 10000; ++i) {
    const float u = random.Value01();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    const float r = random.Range(0.9f, 1.1f);
    ASSERT_GE(r, 0.9f);
    ASSERT_LE(r, 1.1f);
  }
}

}  // namespace
