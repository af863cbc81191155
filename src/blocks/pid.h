// The PID block with fixed gains.
#pragma once

#include "blocks/pid_law.h"

namespace kest::blocks {

struct PidVars {
  float process = 0.0f;
  float setpoint = 0.0f;
  Gains<float> gains;
  float bus = 0.0f;        // the value of the select block that the output feeds
  bool selected = false;   // that block has chosen this output
  float threshold = 0.0f;  // see OutputRule
  SelectMode selectMode = SelectMode::None;
  float period = 0.0f;  // s
  float low = 0.0f;
  float high = 100.0f;
  bool rateForm = false;  // the gain is scaled by the period, and the integrator moves with the bus
  bool proportionalOnlyEnabled = false;
  float proportionalOnlyThreshold = 0.0f;  // the integral gain up to which the integrator is then left out
};

using PidState = LawState<float>;

// One pass. Returns the output.
float pid2(const PidVars& in, PidState& state);

// The coefficients of a pass, for callers that keep them. Unlike pid2 it drops a lead time of exactly one period.
LawCoefficients<float> tune_pid(const PidVars& in);
inline constexpr auto& tune_pid824 = tune_pid;

}  // namespace kest::blocks
