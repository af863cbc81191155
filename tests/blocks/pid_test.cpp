// The PID with fixed gains, and the coefficient functions.
#include "blocks/pid.h"

#include <gtest/gtest.h>

#include <tuple>

#include "blocks/tuning_coefficients.h"

namespace kest::blocks {
namespace {

constexpr float kPeriod = 0.01f;

TEST(Pid, CoefficientsFollowTheDerivativeRatio) {
  // The rate is the reset rate in effect, mostly the integral gain itself. In the last row 400 is
  // held to 100, one per period, which gives an integrator factor of (1 - 0.5) / (1 + 0.5) = 1/3;
  // with 400 it would be (1 - 2) / (1 + 2), which is negative.
  const struct {
    float i, sdr, lag, lead, rate;
  } cases[] = {
      {2, 1, 0.01f / 0.21f, 1 / 0.21f, 2},       // input dominant
      {2, 0.01f, 0.01f / 0.06f, 1 / 0.06f, 40},  // its derivative switched off
      {2, 5, 0.2f, 4, 2},                        // feedback dominant
      {2, 150, 0.01f / 0.06f, 0, 2},             // its derivative switched off
      {0.5f, 100, 0.01f / 0.21f, 0, 0.5f},       // switched off at 100, where the lead would be 2 periods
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

// One pass from the same state, with an error of 2 (it was 0.5) and the integrator 10 below a bus of 40.
TEST(Pid, APassTakesEachBranchOfTheLaw) {
  // The first row worked through: the lead-lag is (0.19 * 1 + 1.01 * 2 - 0.99 * 0.5) / 0.21 =
  // 8.16667. The integrator closes 0.019802 of its gap of 10 to the bus and reaches 30.19802. The
  // output is 3.03 * 8.16667 + 30.19802 = 54.94302, where 3.03 is 3 * 2 * (0.005 + 1 / 2).
  const struct {
    const char* branch;
    PidVars in;
    float output, leadLag, integrator;
  } cases[] = {
      {"input dominant", {.gains = {3, 2, 1}}, 54.94302f, 8.16667f, 30.19802f},
      {"input dominant, reset limited by the period", {.gains = {1, 50, 0.4f}}, 39.04167f, 3.16667f, 36.66667f},
      {"feedback dominant", {.gains = {3, 2, 5}}, 51.71102f, 7.1f, 30.19802f},
      {"lead shorter than a period", {.gains = {3, 40, 5}}, 40.53333f, 2, 33.33333f},
      {"lead of exactly a period", {.gains = {3, 20, 5}}, 38.96818f, 2.16667f, 31.81818f},
      {"derivative off", {.gains = {3, 2, 150}}, 36.25802f, 2, 30.19802f},
      {"derivative off at a ratio of 100", {.gains = {3, 0.5f, 100}}, 36.06488f, 2, 30.04988f},
      {"no integral gain", {.gains = {3, 0, 1}}, 30.0001f, 8.49983f, 30.0001f},
      {"proportional only, at its threshold",
       {.gains = {3, 1, 1}, .proportionalOnlyEnabled = true, .proportionalOnlyThreshold = 1},
       6,
       2,
       30.0995f},
      {"proportional only, above its threshold",
       {.gains = {3, 2, 1}, .proportionalOnlyEnabled = true, .proportionalOnlyThreshold = 1},
       54.94302f,
       8.16667f,
       30.19802f},
      {"rate form, the bus 5 up", {.gains = {3, 2, 1}, .bus = 45, .rateForm = true}, 35.54448f, 8.16667f, 35.29703f},
      {"at the override's threshold",
       {.gains = {3, 2, 150}, .threshold = 2, .selectMode = SelectMode::LowSelect},
       36.25802f,
       2,
       30.19802f},
      {"past the override's threshold",
       {.gains = {3, 2, 150}, .threshold = 1.99f, .selectMode = SelectMode::LowSelect},
       101,
       2,
       30.19802f},
  };
  for (auto [branch, in, output, leadLag, integrator] : cases) {
    SCOPED_TRACE(branch);
    in.setpoint = 2;
    in.period = kPeriod;
    // A row that names no bus gets 40, equal to the previous bus, so only the rate-form row sees
    // the bus move.
    if (in.bus == 0) in.bus = 40;
    PidState state{.previousError = 0.5f, .leadLag = 1, .integrator = 30, .previousBus = 40};
    EXPECT_NEAR(pid2(in, state), output, 2e-4);
    EXPECT_NEAR(state.leadLag, leadLag, 2e-4);
    EXPECT_NEAR(state.integrator, integrator, 2e-4);
    EXPECT_EQ(std::tuple(state.previousError, state.previousBus), std::tuple(2, in.bus));
  }
}

TEST(Pid, TracksTheBusWithoutWindUpAndTakesOverAtOnce) {
  PidVars in{.process = 40, .setpoint = 45, .gains = {2, 1, 100}, .bus = 30, .period = kPeriod};
  PidState state;
  float output = 0;
  for (int pass = 0; pass < 100'000; ++pass) output = pid2(in, state);
  // The integrator settles on the bus at 30 however long the error of 5 lasts, and the
  // proportional part adds about 10.
  EXPECT_NEAR(output, 30 + 2 * 5, 0.1);

  // The error turns to -0.5, and since the integrator holds no more than the bus, a single pass
  // brings the output below it.
  in.process = 45.5f;
  EXPECT_LT(pid2(in, state), in.bus);
}

TEST(Pid, RemovesTheErrorWhileSelected) {
  PidVars in{.setpoint = 60, .gains = {1, 1, 5}, .selected = true, .period = kPeriod};
  PidState state;
  for (int pass = 0; pass < 3000; ++pass) {
    // The output is fed back as the bus, so the integrator follows its own controller and moves
    // until the error is gone. The process settles at twice the bus, so 60 needs a bus of 30.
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
  // Past its threshold an unselected controller leaves the range, to 101 for a low select and -1
  // for a high select, so that the select passes it over.
  EXPECT_EQ(firstOutput({.setpoint = 5, .threshold = 4, .selectMode = SelectMode::LowSelect}), 101);
  EXPECT_EQ(firstOutput({.process = 5, .threshold = 4, .selectMode = SelectMode::HighSelect}), -1);
  EXPECT_EQ(firstOutput({.setpoint = 500, .selected = true, .selectMode = SelectMode::LowSelect}), 100);
  // With the limits reversed the low one wins.
  EXPECT_EQ(firstOutput({.setpoint = 50, .low = 20, .high = 10}), 20);
  EXPECT_EQ(firstOutput({.setpoint = 5, .bus = 50, .proportionalOnlyEnabled = true, .proportionalOnlyThreshold = 1}),
            5);
  // In rate form the error term counts a hundredth, 1.005 * 100 / 100. The bus's rise from 0 adds
  // 50 in full, and the integrator's own step adds 0.00995 * 50 = 0.4975.
  EXPECT_NEAR(firstOutput({.setpoint = 100, .bus = 50, .rateForm = true}), 1.005 + 50 + 0.4975, 0.001);
}

TEST(Pid, RecoversFromInputsThatAreNotNumbers) {
  PidVars in{.process = NAN, .gains = {1, 1, 5}, .bus = NAN, .period = kPeriod};
  PidState state;
  EXPECT_EQ(pid2(in, state), 0);
  in.process = 0;
  in.bus = 20;
  // Neither NAN may stay in the state, or these passes could not bring the integrator back to the
  // bus.
  for (int pass = 0; pass < 2000; ++pass) pid2(in, state);
  EXPECT_NEAR(pid2(in, state), 20, 0.01);
}

TEST(TuningCoefficients, TimesHaveAFloor) {
  EXPECT_FLOAT_EQ(tune_lag(1, kPeriod), 0.01f / 2.01f);
  // A lag time of 0 is raised to 2 periods / 3.14, about 0.0064 s. This makes 0.01 / (0.01 + 0.04
  // / 3.14), which is 3.14 / 7.14.
  EXPECT_FLOAT_EQ(tune_lag(0, kPeriod), 3.14f / 7.14f);
  EXPECT_FLOAT_EQ(tune_lead_lag(2, 1, kPeriod).lead, 4 / 2.01f);
  // The lag time is a tenth of the lead time: 0.01 / (2 * 0.1 + 0.01).
  EXPECT_FLOAT_EQ(tune_lead(1, kPeriod).lag, 0.01f / 0.21f);
  EXPECT_FLOAT_EQ(tune_lead(0, kPeriod).lead, 12 / 7.14f);
}

}  // namespace
}  // namespace kest::blocks
