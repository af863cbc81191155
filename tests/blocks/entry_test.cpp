// The curve coefficients and the conversions of keyed-in values.
#include <gtest/gtest.h>

#include "blocks/curve_coefficients.h"
#include "blocks/entry_conversions.h"

namespace kest::blocks {
namespace {

TEST(CurveCoefficients, PointsAreKeptInOrderUnlessLocked) {
  CurvePoint point{5, 1};
  // Locked, the point keeps the x of 5 that it shares with its left neighbour. Unlocked, it moves
  // 0.001 to the right, so the slope is 1 / 0.001 = 1000 and not a division by zero.
  tune_crv_lxy({5, 0}, point, true);
  EXPECT_EQ(point.x, 5);
  EXPECT_NEAR(tune_crv_lxy({5, 0}, point, false).slope, 1000, 1);
  EXPECT_FLOAT_EQ(point.x, 5.001f);

  // At 5.001 the point is past the right neighbour at 3, so it is pulled back. The left line then
  // rises 2 over 1.999 and meets the axis near -2.0005.
  const auto lines = tune_crv_mxy({1, -1}, point, {3, 1}, false);
  EXPECT_FLOAT_EQ(point.x, 2.999f);
  EXPECT_NEAR(lines.left.intercept, -2, 0.001);
  EXPECT_EQ(lines.right.slope, 0);
}

TEST(CurveCoefficients, SplineOfFullWeightReproducesAParabola) {
  CurvePoint first{1, 1}, middle{2, 4}, last{4, 16};
  EXPECT_FLOAT_EQ(tune_spline_fm(first, middle, last, 1, false), 2);
  EXPECT_FLOAT_EQ(tune_spline_im(middle, first, last, 1, false), 4);
  EXPECT_FLOAT_EQ(tune_spline_lm(last, middle, first, 1, false), 8);
  // With t = (x - 2) / 2 the parabola is 4 + 8t + 4t², so no cubic term is left.
  const auto segment = tune_spline_g(middle, 4, last, 8);
  EXPECT_EQ(std::tuple(segment.c1, segment.c2, segment.c3), std::tuple(8, 4, 0));
}

TEST(EntryConversions, Numbers) {
  // The text is advanced past what was read. Decimals after the fifth are dropped, not rounded.
  const std::tuple<std::string_view, float, std::string_view> cases[] = {
      {"  - 12.5e2x", -1250, "x"}, {"0.1234567", 0.12345f, ""}, {"5E - 1 ", 0.5f, " "}, {"x", 0, "x"},
      {"1e-99999999999", 0, ""},
  };
  for (auto [text, value, rest] : cases) {
    EXPECT_FLOAT_EQ(static_cast<float>(ASC_TO_REAL(text)), value);
    EXPECT_EQ(text, rest);
  }
}

TEST(EntryConversions, Times) {
  // Fractions count in every field: 0.5 h + 0.5 min + 1 s is 1831 s, or 183100 ticks of 10 ms. 2 s
  // is 12.5 ticks of 160 ms and gives 12.
  const std::tuple<std::string_view, int, int> cases[] = {
      {"1:30", 10, 9000}, {"1:0:0.5", 20, 180025}, {"0.5 : 0.5 : 1", 10, 183100}, {"2", 160, 12}};
  for (auto [text, tickMs, ticks] : cases) EXPECT_EQ(ASC_TO_TIMER(text, tickMs), ticks);
}

TEST(EntryConversions, FixedPointAndKeys) {
  // A tiny value becomes one unit of its own sign, not 0, and values out of range saturate.
  const std::pair<float, int32_t> cases[] = {{1, 65536},        {0, 0}, {1e-6f, 1}, {-1e-6f, -1}, {4e4f, INT32_MAX},
                                             {-4e4f, INT32_MIN}};
  for (auto [value, fixed] : cases) EXPECT_EQ(CONVERTTO1616(value), fixed);
  EXPECT_EQ(CONVERTFROM1616(-98304), -1.5f);
  EXPECT_EQ(ConvertConsoleToServiceMap(201), 111);
  EXPECT_EQ(ConvertConsoleToServiceMap(65), 65);
}

}  // namespace
}  // namespace kest::blocks
