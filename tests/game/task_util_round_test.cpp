#include <gtest/gtest.h>

#include "game/task_util.h"

namespace {

struct RoundCase {
  float value;
  int digits;
  float expected;
};

// Exact float comparisons: the result must be the float nearest the decimal answer.
const RoundCase kRoundCases[] = {
    {2.5f, 0, 2.0f},        {3.5f, 0, 4.0f},       {-2.5f, 0, -2.0f},   {-3.5f, 0, -4.0f},
    {0.5f, 0, 0.0f},        {1.5f, 0, 2.0f},       {2.4999998f, 0, 2.0f}, {2.5000002f, 0, 3.0f},
    {-2.6f, 0, -3.0f},      {-0.4f, 0, 0.0f},      {7.0f, 0, 7.0f},
    {0.125f, 2, 0.12f},     // 12.5 exactly: to even
    {0.135f, 2, 0.14f},     // 13.500001 in single precision: up
    {0.5625f, 2, 0.56f},    // 56.25
    {0.375f, 2, 0.38f},     // 37.5 exactly, 37 is odd: up
    {-0.125f, 2, -0.12f},   {-0.375f, 2, -0.38f},
    {1.005f, 2, 1.0f},      // 100.4999995 becomes the float 100.5: to even
    {12.3456f, 3, 12.346f}, {3.14159f, 4, 3.1416f}, {99.99f, 1, 100.0f},
};

TEST(TaskUtilRound, HalvesOfTheFloatProductGoToEven) {
  for (const auto& c : kRoundCases) {
    EXPECT_EQ(spinsight::TaskUtil::Round(c.value, c.digits), c.expected)
        << c.value << " to " << c.digits << " digits";
  }
}

}  // namespace
