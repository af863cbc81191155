// The limits that a sample-and-tune block keeps its setting within.
#include <gtest/gtest.h>

#include "blocks/dynamics.h"

namespace kest::blocks {
namespace {

struct Written {
  float low;
  float high;
  float tune;
  bool guarded;
  float kept;
  bool limited;
};

TEST(SampleAndTune, KeepsAWrittenSettingWithinItsLimits) {
  const Written cases[] = {
      // A reversed range ends at its low limit, and stays there, which the block also shows as its high one.
      {60, 50, 100, true, 60, true},
      {60, 50, 30, true, 60, true},
      {60, 50, 55, true, 60, true},
      {0, 100, 150, true, 100, true},
      {0, 100, -5, true, 0, true},
      {0, 100, 100, true, 100, true},
      {0, 100, 40, true, 40, false},
      // Until every rate group has run, the limits are not yet valid.
      {0, 100, 150, false, 150, false},
  };
  for (const Written& each : cases) {
    float out = 0, tune = each.tune, shownLow = 0, shownHigh = 0;
    bool limited = !each.limited, entryEnabled = false, edge = false;
    const auto pass = [&] {
      sampleAndTune<float>({.out = out,
                            .TUNE = tune,
                            .LIMITED = limited,
                            .EN_ENT_OUT = entryEnabled,
                            .LO_LIM_OUT = shownLow,
                            .HI_LIM_OUT = shownHigh,
                            .edge = edge,
                            .sample = false,
                            .value = 0,
                            .minimum = -1000,
                            .maximum = 1000,
                            .low = each.low,
                            .high = each.high,
                            .ENBL_ENTER = false,
                            .guarded = each.guarded});
    };
    for (int passes = 1; passes <= 2; ++passes) {
      pass();
      const auto context = testing::Message()
                           << each.low << ".." << each.high << ", written " << each.tune << ", pass " << passes;
      EXPECT_EQ(tune, each.kept) << context;
      EXPECT_EQ(out, each.kept) << context;
      EXPECT_EQ(limited, each.limited) << context;
      EXPECT_EQ(shownHigh, std::max(each.low, each.high)) << context;
    }
  }
}

}  // namespace
}  // namespace kest::blocks
