// Multiplexers, demultiplexers, lists and constant texts.
#include "generator/kinds/lists.h"

namespace kest::generator {
namespace {

// Copies the input with the selector's number, or else does `otherwise`.
Expr selection(const AnyInput& output, const Int& selector, const std::vector<Expr>& inputs, Expr otherwise) {
  std::vector<Expr> cases;
  for (size_t k = 0; k < inputs.size(); ++k) {
    // Cases count from 1 while the vector counts from 0. A gap gets no case, so its number ends in
    // the default: with inputs 1 and 3 wired, the switch has case 1, case 3 and default, and a
    // selector of 2 is treated like one of 9.
    if (inputs[k])
      cases.push_back(code(fmt("case {}: $ break;", k + 1), {Block::assignment(output, AnyInput(inputs[k]))}));
  }
  // The default is always written, so each selector value has a branch, whether negative, zero or
  // past the last input.
  cases.push_back(code("default: $ break;", {std::move(otherwise)}));
  return code("switch ($) { $ }", {selector.expr(), joined("", cases, " ", "")});
}

// The output is reserved, not computed, because the generated switch assigns it in its branches.
template <class T>
Input<T> multiplexer(Block block, const std::string& field, const Int& selector, const Inputs<T>& inputs) {
  const Input<T> output = block.reserve<T>(field);
  const Int number = block.take("SEL", selector);
  // takeAll keeps the gaps as empty expressions, which selection relies on to number its cases.
  // With takeWired the gaps would close up, and IN_3 after a missing IN_2 would answer to 2.
  block.does(selection(output, number, block.takeAll("IN", {inputs.begin(), inputs.end()}), code("")));
  return output;
}

// The last true row wins, which is got by turning the rows round and asking for the first true
// one. With SEL_1 and SEL_3 true, the output is IN_3 and INT_SEL is 3; with none true they are
// DFLT and 0.
template <class T>
Input<T> lastTrue(Block block, const std::string& kind, const std::vector<Choice<T>>& rows, const Input<T>& otherwise) {
  std::vector<Choice<T>> values;
  std::vector<Choice<int32_t>> numbers;
  forEachNumbered(rows, [&](int k, const Choice<T>& row) {
    const Bool flag = block.take(fmt("SEL_{}", k), row.when);
    // Both lists are built from the front with the same flag, so the value and the number are
    // always those of one row. Turning only one of them round would make INT_SEL name another row
    // than the one copied.
    values.insert(values.begin(), {flag, block.take(fmt("IN_{}", k), row.value)});
    numbers.insert(numbers.begin(), {flag, k});
  });
  const Input<T> output = block.computes(kind, firstTrue(values, block.take("DFLT", otherwise)));
  block.computes("INT_SEL", firstTrue<int32_t>(numbers, 0));
  return output;
}

// The generated statements run in a fixed order: fill all the outputs with the idle value, put in
// the single defaults, then apply the routes. Each step overwrites what the one before it left, so
// moving the fill later would wipe out the others.
template <class T>
Outputs<T> demultiplexer(Block block, const Demultiplexing<T>& table) {
  const Outputs<T> outputs = block.outs<T>("OUT", table.outputs);
  // The span starts at the address of the outputs and covers table.outputs elements, so it relies
  // on their lying one after another in memory.
  const Expr all = code(fmt("std::span(&$, {})", table.outputs), {Block::own(outputs)});
  block.does(code("std::ranges::fill($, $);", {all, block.take("DFLT", table.idle).expr()}));

  const std::vector<Expr> defaults = block.takeAll("DFLT", {table.defaults.begin(), table.defaults.end()});
  for (size_t k = 0; k < defaults.size(); ++k) {
    // Outputs are indexed from 1, so defaults[0] goes to output 1. An output without a default
    // keeps the idle value from the fill.
    if (defaults[k]) block.does(Block::assignment(outputs[static_cast<int>(k) + 1], AnyInput(defaults[k])));
  }

  int k = 0;
  for (const Route<T>& route : table.routes) {
    // The same numbering as in forEachNumbered, which cannot serve here because it reads a row's
    // flag, and a route has a selector instead. A route that states 4 is followed by 5 if the next
    // states nothing.
    k = route.to.number() > 0 ? route.to.number() : k + 1;
    block.does(
        code(fmt("blocks::route<{}>($, $, $);", cppType(kValueTypeOf<T>)),
             {all, block.take(fmt("SEL_{}", k), route.to).expr(), block.take(fmt("IN_{}", k), route.value).expr()}));
  }
  return outputs;
}

template <class T>
Outputs<T> list(Block block, const Inputs<T>& inputs, const Listing& listing) {
  // With the plain True as enable there is no condition and no B_ENABLE field. The test is on the
  // expression, not on a value at run time.
  if (listing.enable.expr() != True.expr()) block.runsOnlyWhile(block.take("B_ENABLE", listing.enable));
  const std::vector<Expr> entries = block.takeAll("IN", {inputs.begin(), inputs.end()});
  for (size_t k = 0; k < entries.size(); ++k) {
    // A gap is filled with zero and not left out, so LIST_k keeps the number of IN_k. With IN_2
    // missing out of three, LIST_2 is zero and LIST_3 still shows IN_3.
    block.computes(fmt("LIST_{}", k + 1), entries[k] ? Input<T>(entries[k]) : zero<T>());
  }
  // The outputs were computed one by one, so the handle for the group is put together from their
  // common prefix and their number.
  return Outputs<T>(block.fullName() + ".LIST_", static_cast<int>(entries.size()));
}

}  // namespace

// The output field of these multiplexers ends in _1, unlike the kind's name, so it is spelled out
// in each.
Bool Sheet::B_MUX_N(Name name, const Int& selector, const Bools& inputs) const {
  return multiplexer(block(name), "B_MUX_N_1", selector, inputs);
}

Real Sheet::A_MUX_N(Name name, const Int& selector, const Reals& inputs) const {
  return multiplexer(block(name), "A_MUX_N_1", selector, inputs);
}

Int Sheet::I_MUX_N(Name name, const Int& selector, const Ints& inputs) const {
  return multiplexer(block(name), "I_MUX_N_1", selector, inputs);
}

Text Sheet::S_MUX_N(Name name, const Int& selector, const Texts& inputs) const {
  return multiplexer(block(name), "S_MUX_N_1", selector, inputs);
}

// When several flags are true, the later row takes precedence; see lastTrue. B_TO_STR goes the
// other way.
Real Sheet::A_MUX_HSS(Name name, const std::vector<Choice<float>>& rows, const Real& otherwise) const {
  return lastTrue(block(name), "A_MUX_HSS", rows, otherwise);
}

Int Sheet::I_MUX_HSS(Name name, const std::vector<Choice<int32_t>>& rows, const Int& otherwise) const {
  return lastTrue(block(name), "I_MUX_HSS", rows, otherwise);
}

Outputs<bool> Sheet::B_DEMUX_N(Name name, const Demultiplexing<bool>& table) const {
  return demultiplexer(block(name), table);
}

Outputs<float> Sheet::A_DEMUX_N(Name name, const Demultiplexing<float>& table) const {
  return demultiplexer(block(name), table);
}

Outputs<int32_t> Sheet::I_DEMUX_N(Name name, const Demultiplexing<int32_t>& table) const {
  return demultiplexer(block(name), table);
}

Outputs<HVTime> Sheet::T_DEMUX_N(Name name, const Demultiplexing<HVTime>& table) const {
  return demultiplexer(block(name), table);
}

Outputs<TextSlot> Sheet::S_DEMUX_N(Name name, const Demultiplexing<TextSlot>& table) const {
  return demultiplexer(block(name), table);
}

Outputs<bool> Sheet::B_LIST(Name name, const Bools& inputs, const Listing& listing) const {
  return list(block(name), inputs, listing);
}

Outputs<float> Sheet::A_LIST(Name name, const Reals& inputs, const Listing& listing) const {
  return list(block(name), inputs, listing);
}

Outputs<int32_t> Sheet::I_LIST(Name name, const Ints& inputs, const Listing& listing) const {
  return list(block(name), inputs, listing);
}

Outputs<TextSlot> Sheet::S_LIST(Name name, const Texts& inputs, const Listing& listing) const {
  return list(block(name), inputs, listing);
}

Text Sheet::I_TO_STR(Name name, const Int& selector, const std::vector<Case>& cases,
                     const std::string& otherwise) const {
  Block table = block(name);
  const Text output = table.reserve<TextSlot>("I_TO_STR");
  std::vector<AnyInput> texts;
  // Each text carries its case's number as the number of its input, so the cases need not be 1, 2,
  // 3 in a row.
  for (const Case& entry : cases) texts.emplace_back(text(entry.text).expr(), entry.number);
  // A number without a case sets the output to the otherwise text.
  table.does(selection(output, table.take("IN", selector), table.takeAll("IN", texts),
                       Block::assignment(output, text(otherwise))));
  return output;
}

// The rows stay in their order, so the first true one wins: with IN_2 and IN_4 true, the text is
// that of row 2 and MSG_SEL is 2. With none true, the text is the otherwise one and MSG_SEL is 0.
Text Sheet::B_TO_STR(Name name, const std::vector<Message>& rows, const std::string& otherwise) const {
  Block table = block(name);
  std::vector<Choice<TextSlot>> texts;
  std::vector<Choice<int32_t>> numbers;
  forEachNumbered(rows, [&](int k, const Message& row) {
    // The flag is taken once and shared by both lists, so the text and MSG_SEL always speak of the
    // same row.
    const Bool flag = table.take(fmt("IN_{}", k), row.when);
    texts.push_back({flag, text(row.text)});
    numbers.push_back({flag, k});
  });
  const Text output = table.computes("B_TO_STR", firstTrue(texts, text(otherwise)));
  table.computes("MSG_SEL", firstTrue<int32_t>(numbers, 0));
  return output;
}

}  // namespace kest::generator
