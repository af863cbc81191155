#include "blocks/pid.h"

namespace kest::blocks {
namespace {

constexpr law::SlowestReset<float> kSlowestReset{.rate = 0.001f, .time = 999.99994f};

LawCoefficients<float> coefficientsOf(const PidVars& in, law::LeadOfOnePeriod edge) {
  const bool proportionalOnly = in.proportionalOnlyEnabled && in.gains.i <= in.proportionalOnlyThreshold;
  return law::coefficients(in.gains, in.period, in.rateForm, proportionalOnly, kSlowestReset, edge);
}

}  // namespace

float pid2(const PidVars& in, PidState& state) {
  const auto k = coefficientsOf(in, law::LeadOfOnePeriod::Kept);
  law::advance(state, k, in.setpoint - in.process, in.bus, in.rateForm);
  return law::output(state, k, {in.low, in.high, in.selectMode, in.selected, in.threshold});
}

LawCoefficients<float> tune_pid(const PidVars& in) { return coefficientsOf(in, law::LeadOfOnePeriod::Dropped); }

}  // namespace kest::blocks
