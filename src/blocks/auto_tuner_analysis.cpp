/*
 * Turns nine recorded half-cycles into PID gains: the swings give the output needed per
 * measurement, the switch times give the frequency, and the slope through the noise band gives the
 * dead time. FAST_SLOW then picks between the cautious and the bold end of what was measured.
 * Records that would divide by zero or scatter too widely come back as a fault alone.
 */
#include "blocks/auto_tuner_analysis.h"

namespace kest::blocks {
namespace {

constexpr size_t kMeasuredCycles = 6;
constexpr double kShortestPeriod = 0.05;  // s
constexpr double kLargestPeriodSpread = 20.0;
constexpr double kFewestPassesPerPeriod = 40.0;
constexpr double kAlarmingDeadTimeFactor = 1.25;
constexpr double kNeutralFastSlow = 50.0;

// The mean divides by kMeasuredCycles and not by a count, so it holds only after exactly six
// samples.
struct Statistics {
  Band range;
  double sum = 0;

  void add(double sample) {
    range.include(sample);
    sum += sample;
  }
  double mean() const { return sum / kMeasuredCycles; }
};

// Goes from `slow` at 0 over `neutral` at 50 to `fast` at 100.
double blend(double fastSlow, double slow, double neutral, double fast) {
  // At 75, with a neutral of 10 and a fast of 14, the weight is 0.5 and the result 12.
  const double weight = std::abs(fastSlow - kNeutralFastSlow) / kNeutralFastSlow;
  return neutral * (1 - weight) + (fastSlow >= kNeutralFastSlow ? fast : slow) * weight;
}

// The time that a whole swing would take at the slope with which the noise band was crossed. What a period has beyond
// two of these is dead time.
double meanTravelTime(RelayTest::Oscillation halfCycles, double noiseBand) {
  Statistics travel;
  for (const HalfCycle& half : halfCycles.last<kMeasuredCycles>()) {
    // A swing of 12 with a noiseBand of 1, crossed in 2 s, would take 12 / 2 * 2 = 12 s.
    travel.add(half.swing / (2 * noiseBand) * (half.switchTime - half.crossingTime));
  }
  return travel.mean();
}

// The derivative stays on the side, input or feedback, on which the operator had it.
Gains<double> gainsFor(const OptiPidVars& in, double ratio, double frequency) {
  const double boldness = double{in.tuner.FAST_SLOW} * 0.0175 + 0.25;
  const bool inputDominant = in.gains.sdr <= 1.0f;
  const double noDerivative = inputDominant ? 0.01 : 100.0;
  const double derivative = inputDominant ? 0.1459 : 6.8531;
  switch (in.tuner.P_PI_PID) {
    case Structure::P: return {0.2 * ratio * boldness, 0.0, noDerivative};
    case Structure::PI: return {0.3 * ratio * boldness, 0.4 * frequency, noDerivative};
    default: return {0.35 * ratio * boldness, 0.76 * frequency, frequency > 0 ? derivative : noDerivative};
  }
}

}  // namespace

OscillationAnalysis analyseOscillation(RelayTest::Oscillation halfCycles, double noiseBand, const OptiPidVars& in) {
  Band swings;
  for (const HalfCycle& half : halfCycles) swings.include(half.swing);
  if (swings.low <= 0 || noiseBand <= 0) return {.fault = TunerFault::ImplausibleResponse};

  Statistics ratios;
  Statistics periods;
  for (size_t k = 0; k < kMeasuredCycles; ++k) {
    ratios.add(halfCycles[k].levelSpan / halfCycles[k].swing);
    // Two half-cycles on is the next switch in the same direction, hence a whole period.
    periods.add(std::max(halfCycles[k + 2].switchTime - halfCycles[k].switchTime, kShortestPeriod));
  }
  if (ratios.range.low <= 0) return {.fault = TunerFault::ImplausibleResponse};

  const double slowest = 1 / periods.range.high;
  const double fastest = 1 / periods.range.low;
  if (fastest - slowest > kLargestPeriodSpread * slowest) return {.fault = TunerFault::IrregularPeriod};

  OscillationAnalysis result{.meanPeriod = periods.mean(), .largestSwing = swings.high};
  result.relativeDeadTime = (result.meanPeriod - 2 * meanTravelTime(halfCycles, noiseBand)) / result.meanPeriod;
  // A dead time share up to 0.5 changes nothing, 0.6 gives 1.5, and 0.9 or more gives 3; the
  // factor raises the frequency and lowers the ratio.
  const double deadTimeFactor = std::clamp(5 * result.relativeDeadTime - 1.5, 1.0, 3.0);
  const double fastSlow{in.tuner.FAST_SLOW};
  result.ratio = blend(fastSlow, ratios.range.low, ratios.mean(), ratios.range.high);
  result.frequency = blend(fastSlow, slowest, 1 / result.meanPeriod, fastest) * deadTimeFactor;
  result.gains = gainsFor(in, result.ratio / deadTimeFactor, result.frequency);

  if (deadTimeFactor > kAlarmingDeadTimeFactor) result.alarms |= kHighDeadTime;
  // With passes 0.04 s apart this alarms for oscillations shorter than 1.6 s.
  if (periods.range.low < kFewestPassesPerPeriod * double{in.period}) result.alarms |= kRateGroupTooSlow;
  return result;
}

}  // namespace kest::blocks
