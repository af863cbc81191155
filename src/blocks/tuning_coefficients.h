// Turns time constants and gains into the coefficients of the discrete filters. All times are in seconds.
#pragma once

namespace kest::blocks {

// The coefficient k of a first-order lag: y += k * (x + previous x - 2y).
float tune_lag(float tau, float period);

// y += lag * (x + previous x - 2y) + lead * (x - previous x)
struct LeadLagCoefficients {
  float lag;
  float lead;
};

LeadLagCoefficients tune_lead_lag(float lead, float lag, float period);

// A lead, smoothed by a lag of a tenth of its time.
LeadLagCoefficients tune_lead(float lead, float period);

}  // namespace kest::blocks
