// Arithmetic, formulas and conversions.
#include "generator/kinds/lists.h"

namespace kest::generator {
namespace {

template <class T>
Input<T> applied(const std::string& function, std::vector<Expr> arguments) {
  return Input<T>(joined("blocks::" + function + "(", std::move(arguments), ", ", ")"));
}

Real larger(const Real& a, const Real& b) { return applied<float>("larger", {a.expr(), b.expr()}); }
Real smaller(const Real& a, const Real& b) { return applied<float>("smaller", {a.expr(), b.expr()}); }

// Combines the inputs from left to right.
template <class T>
Input<T> folded(Block block, const std::string& kind, const Inputs<T>& inputs,
                Input<T> (*combine)(const Input<T>&, const Input<T>&)) {
  const Inputs<T> wired = takeWired(block, inputs);
  if (wired.empty()) block.refuse("has no inputs");
  Input<T> result = wired.empty() ? zero<T>() : wired.front();
  for (size_t k = 1; k < wired.size(); ++k) result = combine(result, wired[k]);
  return block.computes(kind, result);
}

template <class To, class From>
Outputs<To> converted(Block block, const Inputs<From>& inputs, Input<To> (*convert)(const Input<From>&)) {
  const std::vector<Expr> channels = block.takeAll("IN", {inputs.begin(), inputs.end()});
  for (size_t k = 0; k < channels.size(); ++k) {
    if (channels[k]) block.computes(fmt("OUT_{}", k + 1), convert(Input<From>(channels[k])));
  }
  return Outputs<To>(block.fullName() + ".OUT_", static_cast<int>(channels.size()));
}

template <class T>
Outputs<T> held(Block block, const Bool& trigger, const Inputs<T>& inputs) {
  const Outputs<T> outputs = block.outs<T>("OUT", static_cast<int>(inputs.size()));
  block.state<bool>("edge");
  block.in("TRIGGER", trigger);
  block.ins("inputs", inputs);
  block.calls(fmt("blocks::hold<{}>", cppType(kValueTypeOf<T>)));
  return outputs;
}

Bool bitOf(const Int& word, int bit) { return applied<bool>("bitOf", {word.expr(), Int(bit).expr()}); }

}  // namespace

Real Sheet::ADD(Name name, const Reals& inputs) const { return folded(block(name), "ADD", inputs, operator+); }

Real Sheet::MULTIPLY(Name name, const Reals& inputs) const {
  return folded(block(name), "MULTIPLY", inputs, operator*);
}

Real Sheet::SUBTRACT(Name name, const Real& from, const Real& taken) const {
  return folded<float>(block(name), "SUBTRACT", {from, taken}, operator-);
}

Real Sheet::DIVIDE(Name name, const Real& dividend, const Real& divisor) const {
  return folded<float>(block(name), "DIVIDE", {dividend, divisor}, [](const Real& a, const Real& b) {
    const Node& node = *b.expr();
    if (node.kind == Node::Kind::Number && node.number != 0) return a * Real(1.0f / static_cast<float>(node.number));
    return applied<float>("divide", {a.expr(), b.expr()});
  });
}

Real Sheet::A_MAX(Name name, const Reals& inputs) const { return folded(block(name), "A_MAX", inputs, larger); }
Real Sheet::A_MIN(Name name, const Reals& inputs) const { return folded(block(name), "A_MIN", inputs, smaller); }
Real Sheet::ABSOLUTE(Name name, const Real& in) const { return block(name).computes("ABSOLUTE", absolute(in)); }
Real Sheet::NEGATE(Name name, const Real& in) const { return block(name).computes("NEGATE", -in); }

Int Sheet::I_ADD(Name name, const Ints& inputs) const { return folded(block(name), "I_ADD", inputs, operator+); }

Int Sheet::I_MULTIPLY(Name name, const Ints& inputs) const {
  return folded(block(name), "I_MULTIPLY", inputs, operator*);
}

Int Sheet::I_SUBTRACT(Name name, const Int& from, const Int& taken) const {
  return folded<int32_t>(block(name), "I_SUBTRACT", {from, taken}, operator-);
}

Real Sheet::CALCULATE(Name name, const Real& formula) const {
  Block calculation = block(name);
  const Real output = calculation.computes("CALCULATE", Real(code("finiteOrZero($)", {formula.expr()})));
  calculation.computes("ALM", False);
  return output;
}

FormulaOutputs Sheet::CALC_N(Name name, const Formulas& formulas) const {
  Block calculation = block(name);
  FormulaOutputs outputs{calculation.outs<float>("A_OUT", static_cast<int>(formulas.reals.size())),
                         calculation.outs<bool>("B_OUT", static_cast<int>(formulas.bools.size())),
                         calculation.outs<int32_t>("I_OUT", static_cast<int>(formulas.ints.size()))};
  calculation.out<bool>("ALM");
  calculation.ins("reals", formulas.reals, "A_IN");
  calculation.ins("bools", formulas.bools, "B_IN");
  calculation.ins("ints", formulas.ints, "I_IN");
  calculation.calls("blocks::calculation");
  return outputs;
}

Outputs<float> Sheet::I_TO_AN(Name name, const Ints& inputs) const { return converted(block(name), inputs, toReal); }

Outputs<int32_t> Sheet::A_TO_INT(Name name, const Reals& inputs) const {
  return converted(block(name), inputs, truncated);
}

Outputs<float> Sheet::A_HOLD(Name name, const Bool& trigger, const Reals& inputs) const {
  return held(block(name), trigger, inputs);
}

Outputs<int32_t> Sheet::I_HOLD(Name name, const Bool& trigger, const Ints& inputs) const {
  return held(block(name), trigger, inputs);
}

Int Sheet::DYN_PACK8(Name name, const Bools& inputs) const {
  Block pack = block(name);
  const Expr bits = Block::array(ValueType::Bool, pack.takeAll("IN", {inputs.begin(), inputs.end()}));
  return pack.computes("I_OUT", applied<int32_t>("packed", {bits}));
}

Bools Sheet::I_TO_BITS(Name name, const Int& in, int channel) const {
  Block unpack = block(name);
  const Int word = unpack.take(fmt("IN_{}", channel), in);
  Bools bits;
  for (int k = 1; k <= 32; ++k) bits.push_back(unpack.computes(fmt("OUT_{}_{}", k, channel), bitOf(word, k - 1)));
  return bits;
}

Bools Sheet::WORD_TO_BITS(Name name, const Real& in, BitOrder order) const {
  Block unpack = block(name);
  const Int word = applied<int32_t>("asWord", {unpack.take("IN_1", in).expr()});
  Bools bits;
  for (int k = 1; k <= 16; ++k) {
    bits.push_back(unpack.computes(fmt("OUT_{}_1", k), bitOf(word, order == BitOrder::LeastFirst ? k - 1 : 16 - k)));
  }
  return bits;
}

Real Sheet::T_TO_AN(Name name, const Time& in) const {
  return block(name).computes("T_TO_AN", applied<float>("secondsOf", {in.expr()}));
}

Time Sheet::A_TO_T(Name name, const Real& in) const {
  return block(name).computes("A_TO_T", applied<HVTime>("durationOf", {in.expr()}));
}

Calendar Sheet::T_BREAKDOWN(Name name, const Time& in) const {
  Block breakdown = block(name);
  const auto out = [&](const char* field) { return breakdown.out<float>(field); };
  Calendar calendar{out("YEAR"), out("MONTH"), out("DAY"), out("HOUR"), out("MIN"), out("SEC"), out("MICROSEC")};
  breakdown.in("in", in);
  breakdown.calls("blocks::timeBreakdown");
  return calendar;
}

}  // namespace kest::generator
