// The reset-feedback control law. The fixed PID computes it in float, the auto-tuning PID in double.
//
// A lead-lag filters the error, and the integrator follows the select bus on which the output competes. While this PID
// is selected the bus is its own last output, so the proportional term is integrated; while another is, the output
// stays just beside the winner's and nothing winds up.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kest::blocks {

template <class Real>
struct Gains {
  Real p = 0;
  Real i = 0;    // repeats per second
  Real sdr = 0;  // speed-derivative ratio: up to 1 the derivative acts on the input, above 1 on the feedback
};

// The kind of select bus that a PID which is not in control is pushed out of.
enum class SelectMode : int32_t { None, LowSelect, HighSelect };

template <class Real>
struct LawState {
  Real previousError = 0;
  Real leadLag = 0;
  Real integrator = 0;
  Real previousBus = 0;
};

template <class Real>
struct LawCoefficients {
  Real lag;
  Real gain;
  Real lead;
  Real integrator;  // what remains, after one pass, of the integrator's distance from the bus
  bool proportionalOnly;
};

template <class Real>
struct OutputRule {
  Real low;
  Real high;
  SelectMode mode;
  bool selected;
  Real threshold;  // the filtered error beyond which a PID that is not selected leaves the bus
};

namespace law {

// What stands in for an integral gain that is not positive, and for its inverse.
template <class Real>
struct SlowestReset {
  Real rate;
  Real time;
};

// Whether a lead time of exactly one period is kept.
enum class LeadOfOnePeriod { Kept, Dropped };

template <class Real>
struct TimeConstants {
  Real lag;   // s
  Real lead;  // s
  Real rate;  // 1/s
};

template <class Real>
TimeConstants<Real> inputDominant(Real rate, Real resetTime, Real sdr, Real period) {
  if (sdr <= Real(0.01) || rate / sdr > 1 / period) {
    const Real lag = Real(0.05) * resetTime;
    return {lag, resetTime, 1 / lag};
  }
  return {Real(0.2) * sdr * resetTime, resetTime, rate / sdr};
}

template <class Real>
TimeConstants<Real> feedbackDominant(Real rate, Real sdr, Real period, LeadOfOnePeriod edge) {
  const Real lead = 1 / (rate * sdr);
  const bool tooShort = edge == LeadOfOnePeriod::Kept ? lead < period : lead <= period;
  if (sdr >= 100 || tooShort) return {1 / (20 * rate), 0, rate};
  return {Real(0.2) * lead, lead, rate};
}

template <class Real>
LawCoefficients<Real> coefficients(const Gains<Real>& gains, Real period, bool rateForm, bool proportionalOnly,
                                   SlowestReset<Real> slowest, LeadOfOnePeriod edge = LeadOfOnePeriod::Kept) {
  const bool resets = gains.i > 0;
  const Real reset = resets ? gains.i : slowest.rate;
  const auto times = gains.sdr <= 1 ? inputDominant(reset, resets ? 1 / gains.i : slowest.time, gains.sdr, period)
                                    : feedbackDominant(reset, gains.sdr, period, edge);
  const Real lag = std::max(times.lag, period);
  const Real rate = std::min(times.rate, 1 / period);
  const Real integrator = (1 - rate * period / 2) / (1 + rate * period / 2);
  if (proportionalOnly) return {Real(0.5), gains.p, 0, integrator, true};

  const Real gain = gains.i * gains.p * (period / 2 + 1 / rate);
  return {period / (period + 2 * lag), rateForm ? gain * period : gain, 2 * times.lead / (period + 2 * lag), integrator,
          false};
}

template <class Real>
void advance(LawState<Real>& state, const LawCoefficients<Real>& k, Real error, Real bus, bool rateForm) {
  const Real leadLag = k.lead == 0 ? error
                                   : state.leadLag + k.lag * (error + state.previousError - 2 * state.leadLag) +
                                         k.lead * (error - state.previousError);
  const Real integrator = bus + (state.integrator - bus) * k.integrator + (rateForm ? bus - state.previousBus : 0);
  state = {error, std::isfinite(leadLag) ? leadLag : 0, std::isfinite(integrator) ? integrator : 0, bus};
}

template <class Real>
Real output(const LawState<Real>& state, const LawCoefficients<Real>& k, const OutputRule<Real>& rule) {
  if (!rule.selected) {
    if (rule.mode == SelectMode::LowSelect && state.leadLag > rule.threshold) return rule.high + 1;
    if (rule.mode == SelectMode::HighSelect && state.leadLag < -rule.threshold) return rule.low - 1;
  }
  const Real demand = k.gain * state.leadLag + (k.proportionalOnly ? 0 : state.integrator);
  return std::max(std::min(demand, rule.high), rule.low);
}

}  // namespace law
}  // namespace kest::blocks
