// Limits, selects, filters, ramps, sampled settings and curves. T is the group's period in seconds.
#pragma once

#include <algorithm>
#include <functional>
#include <span>

#include "blocks/logic.h"
#include "blocks/tuning_coefficients.h"
#include "values/convert.h"

namespace kest::blocks {

// With crossed limits, an input above the high one gives that, and any other input the low one.
inline float limited(float x, float low, float high) {
  if (x > high) return high;
  return x >= low ? x : low;
}

// The reference, kept within the band about x. With a reference of 0 that is x less its dead band; with the block's
// own last output it is a backlash.
inline float deadband(float x, float band, float reference) {
  const float capped = reference < x + band ? reference : x + band;
  return capped < x - band ? x - band : capped;
}

template <class T>
void route(std::span<T> outputs, int32_t number, const T& value) {
  if (number >= 1 && static_cast<size_t>(number) <= outputs.size()) outputs[number - 1] = value;
}

struct SelectBus {
  float& bus;
  bool& LO_LIM_I;
  bool& HI_LIM_I;
  std::span<bool> SEL;
  std::span<const float> inputs;
  float low;
  float high;
};

// The earlier input wins a tie.
template <class Beats>
void selectBus(const SelectBus& b, Beats beats) {
  size_t winner = 0;
  for (size_t k = 1; k < b.inputs.size(); ++k) {
    if (beats(b.inputs[k], b.inputs[winner])) winner = k;
  }
  for (size_t k = 0; k < b.SEL.size(); ++k) b.SEL[k] = k == winner;
  b.HI_LIM_I = b.inputs[winner] >= b.high;
  b.bus = b.HI_LIM_I ? b.high : b.inputs[winner];
  b.LO_LIM_I = b.bus <= b.low;
  if (b.LO_LIM_I) b.bus = b.low;
}

inline void highSelect(const SelectBus& b) { selectBus(b, std::greater<>()); }
inline void lowSelect(const SelectBus& b) { selectBus(b, std::less<>()); }

struct RateLimit {
  float& RATE_LIMIT;
  float in;
  float RATE_UP;  // per second
  float RATE_DN;
  float T;
};

inline void rateLimit(const RateLimit& b) {
  float rate = (b.in - b.RATE_LIMIT) / b.T;
  if (rate < 0.0f && -rate > b.RATE_DN) rate = -b.RATE_DN;
  if (rate >= 0.0f && rate > b.RATE_UP) rate = b.RATE_UP;
  b.RATE_LIMIT = finiteOrZero(rate * b.T + b.RATE_LIMIT);
}

struct Lag {
  float& LAG;
  float& DERIV;  // per second
  float& previousInput;
  float in;
  float coefficient;  // from tune_lag
  bool running;
  float T;
};

// First order, in Tustin's form.
inline void lag(const Lag& b) {
  if (!b.running) return;
  const float in = finiteOrZero(b.in);
  const float change = (in + b.previousInput - 2.0f * b.LAG) * b.coefficient;
  b.LAG = finiteOrZero(b.LAG + change);
  b.DERIV = finiteOrZero(change / b.T);
  b.previousInput = in;
}

struct RunningAverage {
  float& RUNNING_AVG;
  std::span<float> window;
  int32_t& passes;
  int32_t& index;
  bool& filled;
  float in;
  int32_t LOG_RATE;  // passes for each sample
  bool RST;
  bool settled;  // until then the window is refilled in every pass
};

void runningAverage(const RunningAverage& b);

struct Ramp {
  float& RAMP;
  bool& MOVING_UP;
  bool& MOVING_DN;
  int32_t& POS_SEL;
  std::span<bool> P_LIM;
  float& state;
  int32_t position;  // from 1; 0 holds
  std::span<const float> targets;
  float rate;  // per second
  float T;
};

void ramp(const Ramp& b);

template <class T>
struct SampleAndTune {
  T& out;
  T& TUNE;
  bool& LIMITED;
  bool& EN_ENT_OUT;
  T& LO_LIM_OUT;
  T& HI_LIM_OUT;
  bool& edge;
  bool sample;
  T value;
  T minimum;  // the tunable's own limits
  T maximum;
  T low;  // the working limits
  T high;
  bool ENBL_ENTER;
  bool guarded;  // the working limits are valid
};

template <class T>
void sampleAndTune(const SampleAndTune<T>& b) {
  if (rises(b.edge, b.sample)) b.TUNE = std::clamp(b.value, b.minimum, b.maximum);
  const bool atHigh = b.guarded && b.TUNE >= b.high;
  if (atHigh) b.TUNE = b.high;
  // The low limit comes last and wins over a high limit below it, as the setpoints with a reversed range expect.
  const bool atLow = b.guarded && b.TUNE <= b.low;
  if (atLow) b.TUNE = b.low;
  b.LIMITED = atHigh || atLow;
  b.out = b.TUNE;
  b.EN_ENT_OUT = b.ENBL_ENTER;
  b.LO_LIM_OUT = b.low;
  b.HI_LIM_OUT = std::max(b.low, b.high);
}

struct Curve {
  float& CURVES_2;
  int32_t& FIRST_X_A;  // the lowest point that had to be corrected, from 1
  bool& LIMIT_ALM;
  std::span<float> breakpoints;  // X, made to rise strictly
  float in;
  std::span<const float> X;
  std::span<const float> Y;
};

// Piecewise linear; the outer segments go on beyond the first and last points.
void curve(const Curve& b);

struct Force {
  float& AO_FORCE;
  bool& FRC;           // forced, or on the way back
  int32_t& direction;  // of the way back: -1, 1, or 0 before it begins
  float normal;
  bool forced;
  float value;
  float RATE;  // per second
  float T;
};

void force(const Force& b);

}  // namespace kest::blocks
