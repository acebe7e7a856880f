// Numbers as text: the printf forms the browser build uses must answer as the standard
// library's to_chars and from_chars do, or its dumps and settings would differ from native.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/core/number_text.h"

namespace {

namespace pn = engine::printf_numbers;

// The expected text is not written down: both implementations format the same value, and any
// difference between them fails.
TEST(NumberText, ShortestTextMatchesTheStandardLibrary) {
  const double table[] = {0.1, 0.5, 1.0 / 3.0, 2.0 / 3.0, 1e-7, 123456789.0, 1e15, 1e16, 1e21, 1e22,
                          5e-324, 1.7976931348623157e308, 0.30000000000000004, 100.0, 1234.5,
                          0.001, 1e-5, 12345678901234567890.0, -0.25, -0.0, 0.0, 60.0, 1.0 / 60.0,
                          0.45, 3.14159, 2.5e-10, 7e22, 123e-20};
  for (double v : table) EXPECT_EQ(pn::ShortestText(v), engine::ShortestText(v)) << v;
  // The fixed seed repeats the same values on each run, so a mismatch can be reproduced.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  for (int i = 0; i < 2000; ++i) {
    // Scaling by a power of two spreads the values from tiny fractions up to about 1e10 in
    // magnitude.
    const double v = std::ldexp(mantissa(random), exponent(random));
    ASSERT_EQ(pn::ShortestText(v), engine::ShortestText(v)) << v;
  }
  const float asFloat = 0.1f;  // a float widened: its exact value, not "0.1"
  EXPECT_EQ(pn::ShortestText(asFloat), engine::ShortestText(asFloat));
}

TEST(NumberText, ParsingTakesWhatFromCharsTakesAndRefusesTheRest) {
  const char* table[] = {"0",      "1.5",    "-2",     "1e3",     "1E-3",  ".5",     "5.",
                         "inf",    "-inf",   "nan",    "1e39",    "",      " 1",     "1 ",
                         "+1",     "--1",    "0x10",   "1e",      "abc",   "1.5.2",  "-",
                         "1e-50",  "1e-40", "5e-324", "1e-400", "0e-999", "3.4028235e38", "123456789012345678901234567890", "1,5"};
  for (const char* text : table) {
    // Both outputs start at 42, so when a text is refused the comparison below still checks that
    // the two parsers leave the output alike.
    double d1 = 42, d2 = 42;
    EXPECT_EQ(pn::ParseFloating(text, d1), engine::ParseFloating(text, d2)) << '"' << text << '"';
    // NaN is unequal even to itself, so the values are compared unless both are NaN; a single NaN
    // still fails.
    if (!std::isnan(d1) || !std::isnan(d2)) {
      EXPECT_EQ(d1, d2) << text;
    }
    // Parsed again as float because the range differs: 1e39 fits a double but is past the largest
    // float, about 3.4e38, and 1e-50 is below the smallest one.
    float f1 = 42, f2 = 42;
    EXPECT_EQ(pn::ParseFloating(text, f1), engine::ParseFloating(text, f2)) << '"' << text << "\" as float";
    if (!std::isnan(f1) || !std::isnan(f2)) {
      EXPECT_EQ(f1, f2) << text;
    }
  }
}

}  // namespace
