// The division, and the selections of the larger and the smaller input.
#include "blocks/arithmetic.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace kest::blocks {
namespace {

TEST(Selection, TakeTheSecondInputOnlyWhenTheComparisonSaysSo) {
  const float nan = std::nanf("");
  struct Case {
    float a, b;
    float larger, smaller;
  };
  const Case cases[] = {
      {nan, 3, nan, nan},           // not a number first passes through both
      {3, nan, 3, 3},               // and second is passed over
      {2, 2, 2, 2},                 // a tie goes to the second input,
      {0.0f, -0.0f, -0.0f, -0.0f},  // whose sign it keeps
      {-1, 4, 4, -1},               // ordered
      {4, -1, 4, -1},               // and the other way round
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(testing::Message() << each.a << ", " << each.b);
    EXPECT_EQ(std::bit_cast<uint32_t>(larger(each.a, each.b)), std::bit_cast<uint32_t>(each.larger));
    EXPECT_EQ(std::bit_cast<uint32_t>(smaller(each.a, each.b)), std::bit_cast<uint32_t>(each.smaller));
  }
}

TEST(Division, ByZeroGivesAHugeValueOfTheDividendsSign) {
  for (const float zero : {0.0f, -0.0f}) {
    EXPECT_EQ(divide(5.0f, zero), 1e34f);
    EXPECT_EQ(divide(0.0f, zero), 1e34f);
    EXPECT_EQ(divide(-3.0f, zero), -1e34f);
  }
  EXPECT_EQ(divide(-3.0f, 2.0f), -1.5f);
}

}  // namespace
}  // namespace kest::blocks
