// Limits, filters, ramps, sampled settings and curves.
#include "generator/kinds/lists.h"
#include "generator/model.h"

namespace kest::generator {
namespace {

// HSS_BUS and LSS_BUS differ only in the kind, which names the output field and also picks the
// rule at the end.
Real selectBus(Block block, const std::string& kind, const Reals& inputs, const Limits& limits) {
  const Real output = block.reserve<float>(kind);
  // The output's field is named after the kind, but the rule's argument is named bus for both. So
  // the field is reserved first and then passed by hand.
  block.argument("bus", Block::own(output));
  block.out<bool>("LO_LIM_I");
  block.out<bool>("HI_LIM_I");
  block.outs<bool>("SEL", static_cast<int>(inputs.size()));
  // SEL gets one flag for each entry of the list, so position and number must agree. An input that
  // states a number of its own could leave a gap, and is therefore refused even if the number
  // happens to fit.
  if (inputs.empty() || std::ranges::any_of(inputs, &Real::number)) block.refuse("needs inputs, with no gaps");
  block.ins("inputs", inputs);
  block.in("low", limits.low, "LO_LIM");
  block.in("high", limits.high, "HI_LIM");
  // Each kind but HSS_BUS selects low, so a further kind would need a case of its own here.
  block.calls(kind == "HSS_BUS" ? "blocks::highSelect" : "blocks::lowSelect");
  return output;
}

// Gives only the expression, with the block's period written in as a number of seconds. Where the
// caller puts it decides when it is evaluated: LAG assigns it to a state word, LAG_2 hands it
// straight to the rule.
Real coefficientOf(Block& block, const Real& tau) {
  return Real(code("blocks::tune_lag($, $)", {tau.expr(), Real(block.periodSeconds()).expr()}));
}

// The coefficient comes as an expression, so this need not know whether it is a stored word or a
// formula. The caller must have taken LAG_TAU already, since it is not bound here.
Real lag(Block& block, const std::string& kind, const Real& in, const Expr& coefficient) {
  const Real output = block.reserve<float>(kind);
  // The argument is called LAG for LAG_2 as well, since both kinds call the same rule; only the
  // field's name follows the kind.
  block.argument("LAG", Block::own(output));
  block.out<float>("DERIV");
  block.state<float>("previousInput");
  block.in("in", in, "IN");
  block.argument("coefficient", coefficient);
  block.in("running", VmeMasterController);
  block.period();
  block.calls("blocks::lag");
  return output;
}

// One body for the float and the whole-number kind. The value type T fixes the type of the limits,
// of the output and of the rule's template argument, so the three cannot drift apart.
template <class T>
Input<T> sampled(Block block, const std::string& kind, const Input<T>& setting, const Sampling<T>& sampling) {
  const Input<T> output = block.reserve<T>(kind);
  block.argument("out", Block::own(output));
  const Input<T> tune = block.rewritten("TUNE", setting);
  block.out<bool>("LIMITED");
  block.out<bool>("EN_ENT_OUT");
  block.out<T>("LO_LIM_OUT");
  block.out<T>("HI_LIM_OUT");
  block.state<bool>("edge");
  block.in("sample", sampling.sample, "SAMPLE");
  block.in("value", sampling.value, "SAMP_IN");
  // These limits belong to the setting's type and to what its tunable states; a setting that is no
  // tunable goes in with a default TunableInfo. They are passed apart from LO_LIM and HI_LIM
  // below, which are inputs of the block.
  const auto [minimum, maximum] = limitsOf(kValueTypeOf<T>, setting.expr()->tunable.value_or(TunableInfo{}));
  block.argument("minimum", makeNumber(kValueTypeOf<T>, minimum));
  block.argument("maximum", makeNumber(kValueTypeOf<T>, maximum));
  block.in("low", sampling.low, "LO_LIM");
  block.in("high", sampling.high, "HI_LIM");
  block.in("ENBL_ENTER", sampling.entryEnabled);
  block.in("guarded", AllRgExecutedwMMM);
  block.calls(fmt("blocks::sampleAndTune<{}>", cppType(kValueTypeOf<T>)));
  block.setAccess(tune, AccessClass::SampleTune);
  // The output is given the value of TUNE as its initial state, so the two agree at the start.
  block.initialState(Block::assignment(output, tune), true);
  return output;
}

}  // namespace

// The block is one expression and needs no state. The inputs are taken inside a braced list, which
// C++ evaluates from left to right, so IN, LO_LIM and HI_LIM are declared in that order; plain
// function arguments would not promise this.
Real Sheet::A_LIMITER(Name name, const Real& in, const Limits& limits) const {
  Block limiter = block(name);
  return limiter.computes(
      "A_LIMITER",
      Real(code("blocks::limited($, $, $)", {limiter.take("IN", in).expr(), limiter.take("LO_LIM", limits.low).expr(),
                                             limiter.take("HI_LIM", limits.high).expr()})));
}

Real Sheet::HSS_BUS(Name name, const Reals& inputs, const Limits& limits) const {
  return selectBus(block(name), "HSS_BUS", inputs, limits);
}

Real Sheet::LSS_BUS(Name name, const Reals& inputs, const Limits& limits) const {
  return selectBus(block(name), "LSS_BUS", inputs, limits);
}

Real Sheet::A_DEADBAND(Name name, const Real& in, const Deadband& deadband) const {
  Block band = block(name);
  return band.computes("A_DEADBAND", Real(code("blocks::deadband($, $, $)",
                                               {band.take("IN", in).expr(), band.take("DB", deadband.band).expr(),
                                                band.take("REF", deadband.reference).expr()})));
}

// The output rises as the input falls below the reference: with GAIN 2, SP 10 and an input of 7 it
// is 2 * (10 - 7) = 6, and with an input of 12 it is -4. The input is used directly, without a
// field of its own, while GAIN and SP are taken as fields.
Real Sheet::PROP(Name name, const Real& in, const Proportional& law) const {
  Block prop = block(name);
  const Real gain = prop.take("GAIN", law.gain);
  const Real reference = prop.take("SP", law.reference);
  const Real output = prop.computes("PROP", gain * (reference - in));
  prop.whenOff(output, law.whenOff);
  return output;
}

Real Sheet::RATE_LIMIT(Name name, const Real& in, const Rates& rates) const {
  Block limiter = block(name);
  const Real output = limiter.out<float>("RATE_LIMIT");
  limiter.in("in", in, "IN");
  const Real up = limiter.in("RATE_UP", rates.up);
  // Without a rate down, the bound RATE_UP is used for both directions, not a second copy of the
  // setting. With RATE_UP at 5 and no other rate, the limit downwards is 5 too and follows
  // RATE_UP.
  limiter.in("RATE_DN", rates.down.value_or(up));
  limiter.period();
  limiter.calls("blocks::rateLimit");
  return output;
}

// The coefficient is kept in a state word and worked out at the start and after a tuning of
// LAG_TAU, not by the filter's call. A time constant that changes in some other way needs LAG_2.
Real Sheet::LAG(Name name, const Real& in, const Real& tunableTau) const {
  Block filter = block(name);
  const Real tau = filter.take("LAG_TAU", tunableTau);
  const Real coefficient = filter.reserveState<float>("coefficient");
  filter.initially(coefficient, coefficientOf(filter, tau));
  // A literal time constant cannot be tuned, so the value worked out at the start holds for good
  // and no step after tuning is stated.
  if (tunableTau.expr()->kind != Node::Kind::Number) {
    filter.afterTuning(tau, Block::assignment(coefficient, coefficientOf(filter, tau)));
  }
  return lag(filter, "LAG", in, Block::own(coefficient));
}

// The coefficient's formula is itself the argument of the call, so it is evaluated anew whenever
// the filter runs and follows a changing tau, at the cost of working it out each time.
Real Sheet::LAG_2(Name name, const Real& in, const Real& tau) const {
  Block filter = block(name);
  return lag(filter, "LAG_2", in, coefficientOf(filter, filter.take("LAG_TAU", tau)).expr());
}

Real Sheet::RUNNING_AVG(Name name, const Real& in, const Averaging& averaging) const {
  Block average = block(name);
  const Real output = average.out<float>("RUNNING_AVG");
  // The window's length is fixed at generation, since it sizes the state. No period is bound in
  // this block, so the rule is given its rate in passes and not in seconds.
  average.states<float>("window", averaging.window);
  average.state<int32_t>("passes");
  average.state<int32_t>("index");
  average.state<bool>("filled");
  average.in("in", in, "IN");
  average.in("LOG_RATE", averaging.everyNthPass);
  average.in("RST", averaging.reset);
  average.in("settled", AllRgExecutedwMMM);
  average.calls("blocks::runningAverage");
  return output;
}

Real Sheet::RAMP(Name name, const Ramp& ramp) const {
  Block setpoint = block(name);
  std::vector<Choice<int32_t>> selection;
  std::vector<Expr> targets;
  // Each position goes into two lists: its flag with the number k for the selection, and its value
  // at index k - 1 of the targets. The numbers start at 1, which leaves 0 free to mean that no
  // position is selected.
  forEachNumbered(ramp.positions, [&](int k, const Choice<float>& position) {
    selection.push_back({setpoint.take(fmt("P_SEL_{}", k), position.when), k});
    // The table grows to the highest number seen and never shrinks, so rows may come in any order.
    // Positions numbered 5 and then 2 give five targets, of which 1, 3 and 4 stay empty
    // expressions.
    targets.resize(std::max<size_t>(targets.size(), k));
    targets[k - 1] = setpoint.take(fmt("P_SP_{}", k), position.value).expr();
  });
  std::vector<Choice<float>> rates;
  forEachNumbered(ramp.rates, [&](int k, const Choice<float>& rate) {
    rates.push_back({setpoint.take(fmt("R_SEL_{}", k), rate.when), setpoint.take(fmt("R_SP_{}", k), rate.value)});
  });

  const Real output = setpoint.out<float>("RAMP");
  setpoint.external<float>("REV_RAMP");  // always 0
  setpoint.out<bool>("MOVING_UP");
  setpoint.out<bool>("MOVING_DN");
  setpoint.out<int32_t>("POS_SEL");
  // There is one limit flag for each target, gaps included, so P_LIM_k goes with P_SP_k.
  setpoint.outs<bool>("P_LIM", static_cast<int>(targets.size()));
  const Real state = setpoint.state<float>("state");
  // The flags are tried in the order of the rows, and the first true one gives its number. If rows
  // 2 and 3 are both true, the rule gets 2; if none is, it gets 0.
  setpoint.in("position", firstTrue<int32_t>(selection, 0));
  setpoint.argument("targets", Block::array(ValueType::Real, targets));
  // The rate is chosen in the same way, but with no flag true it falls back on DFLT_RATE, so a
  // rate is bound in each case.
  setpoint.in("rate", firstTrue(rates, setpoint.take("DFLT_RATE", ramp.rate)));
  setpoint.period();
  setpoint.calls("blocks::ramp");

  // The ramp starts from INIT_POS, so the first movement is from there towards the selected
  // target.
  setpoint.initially(state, setpoint.take("INIT_POS", ramp.initial));
  setpoint.whenOff(output, ramp.whenOff);
  // The output has its off value in either case. The state gets the same one only on request;
  // otherwise it is given none here.
  if (ramp.clearsWhenOff) setpoint.whenOff(state, ramp.whenOff);
  return output;
}

Real Sheet::SAMP_TUNE(Name name, const Real& setting, const Sampling<float>& sampling) const {
  return sampled(block(name), "SAMP_TUNE", setting, sampling);
}

Int Sheet::SAMP_ITUNE(Name name, const Int& setting, const Sampling<int32_t>& sampling) const {
  return sampled(block(name), "SAMP_ITUNE", setting, sampling);
}

Real Sheet::CURVES_2(Name name, const Real& in, const std::vector<Point>& points) const {
  Block curve = block(name);
  // A curve needs at least one segment, and so two points.
  if (points.size() < 2) curve.refuse("needs two points or more");
  Reals xs, ys;
  // The points are split into two lists of equal length and order, so X_k and Y_k describe the
  // same point. The breakpoints state has one word for each point as well.
  for (const Point& point : points) {
    xs.push_back(point.x);
    ys.push_back(point.y);
  }
  const Real output = curve.out<float>("CURVES_2");
  curve.out<int32_t>("FIRST_X_A");
  curve.out<bool>("LIMIT_ALM");
  curve.external<TextSlot>("REV_OUT");  // always empty
  curve.states<float>("breakpoints", static_cast<int>(points.size()));
  curve.in("in", in, "IN");
  curve.ins("X", xs, "X");
  curve.ins("Y", ys, "Y");
  curve.calls("blocks::curve");
  return output;
}

// The rule gets a RATE, so the period is bound too, and the direction is kept as state between its
// calls.
Real Sheet::AO_FORCE(Name name, const Real& normal, const Forcing& forcing) const {
  Block force = block(name);
  const Real output = force.out<float>("AO_FORCE");
  force.out<bool>("FRC");
  force.state<int32_t>("direction");
  force.in("normal", normal, "IN");
  force.in("forced", forcing.when, "FORCE");
  force.in("value", forcing.value, "FRC_VAL");
  force.in("RATE", forcing.rate);
  force.period();
  force.calls("blocks::force");
  return output;
}

}  // namespace kest::generator
