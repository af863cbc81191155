// Copies, gates, switches and comparators.
#include "generator/kinds/lists.h"

namespace kest::generator {
namespace {

// A true CTRL gives NO and a false one NC. NC is taken before the call that takes NO, as C++
// leaves the order of function arguments open; so the fields come in the order CTRL, NC, NO on any
// compiler.
template <class T>
Input<T> twoWay(Block block, const std::string& kind, const Bool& control, const Positions<T>& positions) {
  const Bool flag = block.take("CTRL", control);
  const Input<T> off = block.take("NC", positions.off);
  return block.computes(kind, choose(flag, block.take("NO", positions.on), off));
}

// The two inputs go straight through or change places, so each reaches exactly one output. With
// IN_1 at 5 and IN_2 at 8, a false CTRL gives NC 5 and NO 8, and a true one gives NC 8 and NO 5.
// The braced return computes NC before NO.
template <class T>
ChangeoverOutputs<T> changeover(Block block, const Bool& control, const ChangeoverInputs<T>& inputs) {
  const Bool crossed = block.take("CTRL", control);
  const Input<T> first = block.take("IN_1", inputs.first);
  const Input<T> second = block.take("IN_2", inputs.second);
  return {block.computes("NC", choose(crossed, second, first)), block.computes("NO", choose(crossed, first, second))};
}

// The parentheses belong to the generated text: XNOR puts a negation before it, which must cover
// the whole comparison and not just IN_1.
Bool differ(Block& block, const Bool& a, const Bool& b) {
  return Bool(code("($ != $)", {block.take("IN_1", a).expr(), block.take("IN_2", b).expr()}));
}

}  // namespace

// The five copies give a value a name on the sheet. The input becomes the output's expression
// directly, without an input field of its own.
Bool Sheet::B_NAME(Name name, const Bool& in) const { return block(name).computes("B_NAME", in); }
Real Sheet::A_NAME(Name name, const Real& in) const { return block(name).computes("A_NAME", in); }
Int Sheet::I_NAME(Name name, const Int& in) const { return block(name).computes("I_NAME", in); }
Time Sheet::T_NAME(Name name, const Time& in) const { return block(name).computes("T_NAME", in); }
Text Sheet::S_NAME(Name name, const Text& in) const { return block(name).computes("S_NAME", in); }

Bool Sheet::NOT(Name name, const Bool& in) const { return block(name).computes("NOT", !in); }

// The inputs are first bound under their IN_k names and then combined without the gaps. An AND
// with only IN_1 and IN_3 wired depends on these two alone; the missing IN_2 counts neither as
// true nor as false.
Bool Sheet::AND(Name name, const Bools& inputs) const {
  Block gate = block(name);
  return gate.computes("AND", allOf(takeWired(gate, inputs)));
}

Bool Sheet::OR(Name name, const Bools& inputs) const {
  Block gate = block(name);
  return gate.computes("OR", anyOf(takeWired(gate, inputs)));
}

// The negation is around the whole combination, not on the single inputs: with IN_1 true and IN_2
// false, NAND is true, whereas NOR below is false.
Bool Sheet::NAND(Name name, const Bools& inputs) const {
  Block gate = block(name);
  return gate.computes("NAND", !allOf(takeWired(gate, inputs)));
}

Bool Sheet::NOR(Name name, const Bools& inputs) const {
  Block gate = block(name);
  return gate.computes("NOR", !anyOf(takeWired(gate, inputs)));
}

Bool Sheet::XOR(Name name, const Bool& a, const Bool& b) const {
  Block gate = block(name);
  return gate.computes("XOR", differ(gate, a, b));
}

// Shares its comparison with XOR and negates it, so it is true when both inputs are equal: true
// for two false inputs, false for one of each.
Bool Sheet::XNOR(Name name, const Bool& a, const Bool& b) const {
  Block gate = block(name);
  return gate.computes("XNOR", !differ(gate, a, b));
}

// The five switches differ only in the value type and the name of the output field; twoWay makes
// the choice.
Bool Sheet::B_SW(Name name, const Bool& control, const Positions<bool>& positions) const {
  return twoWay(block(name), "B_SW", control, positions);
}

Real Sheet::A_SW(Name name, const Bool& control, const Positions<float>& positions) const {
  return twoWay(block(name), "A_SW", control, positions);
}

Int Sheet::I_SW(Name name, const Bool& control, const Positions<int32_t>& positions) const {
  return twoWay(block(name), "I_SW", control, positions);
}

Time Sheet::T_SW(Name name, const Bool& control, const Positions<HVTime>& positions) const {
  return twoWay(block(name), "T_SW", control, positions);
}

Text Sheet::S_SW(Name name, const Bool& control, const Positions<TextSlot>& positions) const {
  return twoWay(block(name), "S_SW", control, positions);
}

// A changeover has two outputs, and neither is named after the kind, so no kind is passed as it is
// for the plain switches.
ChangeoverOutputs<bool> Sheet::B_SW_REV(Name name, const Bool& control, const ChangeoverInputs<bool>& inputs) const {
  return changeover(block(name), control, inputs);
}

ChangeoverOutputs<float> Sheet::A_SW_REV(Name name, const Bool& control, const ChangeoverInputs<float>& inputs) const {
  return changeover(block(name), control, inputs);
}

// The rule is a function of the blocks library because it takes a hysteresis and fills two
// outputs; I_COMPARE below manages with plain expressions. The value returned is A_COMPARE, while
// A_EQUAL is reached by its field name.
Bool Sheet::A_COMPARE(Name name, const Real& in, const Threshold& threshold) const {
  Block compare = block(name);
  const Bool output = compare.out<bool>("A_COMPARE");
  compare.out<bool>("A_EQUAL");
  compare.in("in", in, "IN_1");
  compare.in("reference", threshold.atLeast, "IN_2");
  compare.in("HYSTER", threshold.hysteresis);
  compare.calls("blocks::compare");
  return output;
}

Comparison Sheet::I_COMPARE(Name name, const Int& in, const Int& reference) const {
  Block compare = block(name);
  // Both inputs are taken once and used in all three comparisons, so these read the same two
  // fields. With IN_1 at 4 and IN_2 at 6, only LT is true.
  const Int a = compare.take("IN_1", in);
  const Int b = compare.take("IN_2", reference);
  return {compare.computes("EQ", equal(a, b)), compare.computes("GT", a > b), compare.computes("LT", a < b)};
}

ErrorBandOutputs Sheet::DB_RAISE_LOWER(Name name, const ErrorBand& band) const {
  Block error = block(name);
  // The outputs are filled in by position, so this order must stay that of the struct's members.
  // The braces also make sure that the fields are declared from left to right.
  ErrorBandOutputs outputs{error.out<bool>("RAISE_VAL"), error.out<bool>("LOWER_VAL"), error.out<bool>("EXCD_DB_2")};
  error.in("enable", band.enable, "ENABLE");
  error.in("first", band.first, "IN_1");
  error.in("second", band.second, "IN_2");
  error.in("band", band.band, "DB_1");
  error.in("outerBand", band.outerBand, "DB_2");
  error.calls("blocks::errorBand");
  return outputs;
}

}  // namespace kest::generator
