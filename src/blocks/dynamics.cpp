#include "blocks/dynamics.h"

#include <numeric>

namespace kest::blocks {

void runningAverage(const RunningAverage& b) {
  const bool due = ++b.passes > b.LOG_RATE;
  if (!due && b.filled) return;
  b.passes = 1;
  if (b.RST || !b.filled) {
    b.filled = b.settled;
    std::ranges::fill(b.window, b.in);
    b.RUNNING_AVG = b.in;
    b.index = 0;
    return;
  }
  b.window[b.index] = b.in;
  b.index = (b.index + 1) % static_cast<int32_t>(b.window.size());
  b.RUNNING_AVG = std::accumulate(b.window.begin(), b.window.end(), 0.0f) / static_cast<float>(b.window.size());
}

void ramp(const Ramp& b) {
  const float target = b.position > 0 ? b.targets[b.position - 1] : b.state;
  const float step = b.rate * b.T;
  b.POS_SEL = b.position;
  b.MOVING_DN = b.state > target && b.state - step > target;
  b.MOVING_UP = b.state < target && b.state + step < target;
  if (b.MOVING_DN) {
    b.state -= step;
  } else if (b.MOVING_UP) {
    b.state += step;
  } else if (!std::isnan(target)) {
    b.state = target;
  }
  b.RAMP = b.state;
  for (size_t k = 0; k < b.targets.size(); ++k) b.P_LIM[k] = b.state == b.targets[k];
}

void curve(const Curve& b) {
  constexpr float kCorrection = 0.001f;
  const std::span<float> x = b.breakpoints;
  const size_t last = x.size() - 1;

  b.FIRST_X_A = 0;
  x[last] = b.X[last];
  for (size_t k = last; k-- > 0;) {
    const bool inOrder = b.X[k] < x[k + 1];
    x[k] = inOrder ? b.X[k] : x[k + 1] - kCorrection;
    if (!inOrder) b.FIRST_X_A = static_cast<int32_t>(k + 1);
  }
  b.LIMIT_ALM = b.FIRST_X_A != 0;

  size_t j = 0;
  while (j + 1 < last && b.in > x[j + 1]) ++j;
  const float slope = (b.Y[j + 1] - b.Y[j]) / (x[j + 1] - x[j]);
  b.CURVES_2 = (b.in - x[j]) * slope + b.Y[j];
}

// The way back ends at once when the normal value passes the output.
void force(const Force& b) {
  if (b.forced) {
    b.FRC = true;
    b.direction = 0;
    b.AO_FORCE = b.value;
    return;
  }
  const float distance = b.AO_FORCE - b.normal;
  const float step = std::fabs(b.T * b.RATE);
  const int32_t direction = distance > 0.0f ? -1 : 1;
  if (b.FRC && b.direction == 0) b.direction = direction;
  b.FRC = b.FRC && step < std::fabs(distance);
  b.AO_FORCE = b.FRC && direction == b.direction ? b.AO_FORCE + static_cast<float>(direction) * step : b.normal;
}

}  // namespace kest::blocks
