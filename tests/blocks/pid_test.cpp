// The PID with fixed gains, and the coefficient functions.
#include "blocks/pid.h"

#include <gtest/gtest.h>

#include "blocks/tuning_coefficients.h"

namespace kest::blocks {
namespace {

constexpr float kPeriod = 0.01f;

TEST(Pid, CoefficientsFollowTheDerivativeRatio) {
  const struct {
    float i, sdr, lag, lead, rate;
  } cases[] = {
      {2, 1, 0.01f / 0.21f, 1 / 0.21f, 2},       // input dominant
      {2, 0.01f, 0.01f / 0.06f, 1 / 0.06f, 40},  // its derivative switched off
      {2, 5, 0.2f, 4, 2},                        // feedback dominant
      {2, 150, 0.01f / 0.06f, 0, 2},             // its derivative switched off
      {400, 150, 1 / 3.0f, 0, 100},              // limited by the period
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.i << " " << c.sdr);
    const auto k = tune_pid({.gains = {3, c.i, c.sdr}, .period = kPeriod});
    EXPECT_NEAR(k.lag, c.lag, 1e-5);
    EXPECT_NEAR(k.lead, c.lead, 1e-4);
    EXPECT_NEAR(k.gain, c.i * 3 * (kPeriod / 2 + 1 / c.rate), 1e-4);
    EXPECT_NEAR(k.integrator, (1 - c.rate * kPeriod / 2) / (1 + c.rate * kPeriod / 2), 1e-6);
  }
}

TEST(Pid, TracksTheBusWithoutWindUpAndTakesOverAtOnce) {
  PidVars in{.process = 40, .setpoint = 45, .gains = {2, 1, 100}, .bus = 30, .period = kPeriod};
  PidState state;
  float output = 0;
  for (int pass = 0; pass < 100'000; ++pass) output = pid2(in, state);
  EXPECT_NEAR(output, 30 + 2 * 5, 0.1);

  in.process = 45.5f;
  EXPECT_LT(pid2(in, state), in.bus);
}

TEST(Pid, RemovesTheErrorWhileSelected) {
  PidVars in{.setpoint = 60, .gains = {1, 1, 5}, .selected = true, .period = kPeriod};
  PidState state;
  for (int pass = 0; pass < 3000; ++pass) {
    in.bus = pid2(in, state);
    in.process += (2 * in.bus - in.process) * kPeriod;
  }
  EXPECT_NEAR(in.process, 60, 0.01);
}

TEST(Pid, LimitsOverridesAndRateForm) {
  const auto firstOutput = [](PidVars in) {
    in.gains = {1, 1, 100};
    in.period = kPeriod;
    PidState state;
    return pid2(in, state);
  };
  EXPECT_EQ(firstOutput({.setpoint = 5, .threshold = 4, .selectMode = SelectMode::LowSelect}), 101);
  EXPECT_EQ(firstOutput({.process = 5, .threshold = 4, .selectMode = SelectMode::HighSelect}), -1);
  EXPECT_EQ(firstOutput({.setpoint = 500, .selected = true, .selectMode = SelectMode::LowSelect}), 100);
  EXPECT_EQ(firstOutput({.setpoint = 50, .low = 20, .high = 10}), 20);
  EXPECT_EQ(firstOutput({.setpoint = 5, .bus = 50, .proportionalOnlyEnabled = true, .proportionalOnlyThreshold = 1}),
            5);
  EXPECT_NEAR(firstOutput({.setpoint = 100, .bus = 50, .rateForm = true}), 1.005 + 50 + 0.4975, 0.001);
}

TEST(Pid, RecoversFromInputsThatAreNotNumbers) {
  PidVars in{.process = NAN, .gains = {1, 1, 5}, .bus = NAN, .period = kPeriod};
  PidState state;
  EXPECT_EQ(pid2(in, state), 0);
  in.process = 0;
  in.bus = 20;
  for (int pass = 0; pass < 2000; ++pass) pid2(in, state);
  EXPECT_NEAR(pid2(in, state), 20, 0.01);
}

TEST(TuningCoefficients, TimesHaveAFloor) {
  EXPECT_FLOAT_EQ(tune_lag(1, kPeriod), 0.01f / 2.01f);
  EXPECT_FLOAT_EQ(tune_lag(0, kPeriod), 3.14f / 7.14f);
  EXPECT_FLOAT_EQ(tune_lead_lag(2, 1, kPeriod).lead, 4 / 2.01f);
  EXPECT_FLOAT_EQ(tune_lead(1, kPeriod).lag, 0.01f / 0.21f);
  EXPECT_FLOAT_EQ(tune_lead(0, kPeriod).lead, 12 / 7.14f);
}

}  // namespace
}  // namespace kest::blocks
