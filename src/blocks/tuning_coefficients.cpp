#include "blocks/tuning_coefficients.h"

#include <algorithm>

namespace kest::blocks {
namespace {

// Deliberately not pi: loops in the field were tuned with this value.
constexpr float kRoughPi = 3.14f;

// A filter cannot be faster than its sampling allows.
float shortestTime(float period) { return 2.0f * period / kRoughPi; }

LeadLagCoefficients bilinear(float lead, float lag, float period) {
  const float divisor = 2.0f * lag + period;
  return {.lag = period / divisor, .lead = 2.0f * lead / divisor};
}

}  // namespace

float tune_lag(float tau, float period) { return period / (2.0f * std::max(tau, shortestTime(period)) + period); }

LeadLagCoefficients tune_lead_lag(float lead, float lag, float period) {
  return bilinear(std::max(lead, shortestTime(period)), std::max(lag, shortestTime(period)), period);
}

LeadLagCoefficients tune_lead(float lead, float period) {
  return bilinear(std::max(lead, 6.0f * period / kRoughPi), std::max(0.1f * lead, shortestTime(period)), period);
}

}  // namespace kest::blocks
