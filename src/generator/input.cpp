#include "generator/input.h"

namespace kest::generator {
namespace {

template <class Result>
Result infix(const AnyInput& a, std::string_view symbol, const AnyInput& b) {
  return Result(joined("(", {a.expr(), b.expr()}, symbol, ")"));
}

template <class Result>
Result applied(std::string_view function, std::vector<Expr> arguments) {
  return Result(joined(std::string(function) + "(", std::move(arguments), ", ", ")"));
}

Bool combined(const Bools& inputs, std::string_view symbol, bool whenEmpty) {
  if (inputs.empty()) return constant(whenEmpty);
  std::vector<Expr> operands;
  for (const Bool& input : inputs) operands.push_back(input.expr());
  return Bool(joined("(", operands, symbol, ")"));
}

}  // namespace

Expr makeNode(Node::Kind kind, ValueType type, std::string_view text) {
  return std::make_shared<Node>(Node{.kind = kind, .type = type, .text = std::string(text)});
}

Expr makeNumber(ValueType type, double number) {
  return std::make_shared<Node>(Node{.kind = Node::Kind::Number, .type = type, .number = number});
}

Expr makeTunable(ValueType type, const TunableInfo& info) {
  return std::make_shared<Node>(Node{.kind = Node::Kind::Tunable, .type = type, .tunable = info});
}

Expr code(std::string text, std::vector<Expr> operands) {
  return std::make_shared<Node>(
      Node{.kind = Node::Kind::Code, .text = std::move(text), .operands = std::move(operands)});
}

Expr joined(std::string_view open, std::vector<Expr> operands, std::string_view separator, std::string_view close) {
  std::string text(open);
  for (size_t k = 0; k < operands.size(); ++k) text.append(k == 0 ? "" : separator).append("$");
  return code(text.append(close), std::move(operands));
}

Tunable<bool> tunable(bool byDefault) { return {{.number = byDefault ? 1.0 : 0.0}}; }
Tunable<int32_t> tunable(int byDefault) { return {{.number = static_cast<double>(byDefault)}}; }
Tunable<int32_t> tunable(int byDefault, double minimum, double maximum) {
  return {{.number = static_cast<double>(byDefault), .minimum = minimum, .maximum = maximum}};
}
Tunable<float> tunable(float byDefault) { return {{.number = static_cast<double>(byDefault)}}; }
Tunable<float> tunable(float byDefault, double minimum, double maximum) {
  return {{.number = static_cast<double>(byDefault), .minimum = minimum, .maximum = maximum}};
}
Tunable<TextSlot> tunable(const char* byDefault) { return {{.text = byDefault}}; }
Tunable<TextSlot> tunable(const std::string& byDefault) { return {{.text = byDefault}}; }

AnyInput::AnyInput(Expr expr, int number) : expr_(std::move(expr)), number_(number) {}
AnyInput::AnyInput(ValueType type, std::string_view name) : expr_(makeNode(Node::Kind::Read, type, name)) {}
// Out of line, since every statement of every diagram would otherwise compile them again.
AnyInput::AnyInput(const AnyInput&) = default;
AnyInput& AnyInput::operator=(const AnyInput&) = default;
AnyInput::~AnyInput() = default;

std::string AnyInput::operator[](std::string_view field) const {
  return name().substr(0, name().rfind('.') + 1).append(field);
}

Bool constant(bool value) { return Bool(makeNumber(ValueType::Bool, value ? 1 : 0)); }
Text text(std::string_view value) { return Text(makeNode(Node::Kind::Text, ValueType::Text, value)); }

const Bool True = constant(true);
const Bool False = constant(false);
const Bool AllRgExecutedwMMM(code("frame.AllRgExecutedwMMM"));
const Bool VmeMasterController(code("frame.VmeMasterController"));
const Previous ownOutput;

Previous previous(std::string name) { return {std::move(name)}; }
Previous previous(const AnyInput& wire) { return {wire.name()}; }

Bool Not(const Bool& x) { return Bool(code("!$", {x.expr()})); }
Bool operator!(const Bool& x) { return Not(x); }
Bool operator&&(const Bool& a, const Bool& b) { return allOf({a, b}); }
Bool operator||(const Bool& a, const Bool& b) { return anyOf({a, b}); }
Bool anyOf(const Bools& inputs) { return combined(inputs, " || ", false); }
Bool allOf(const Bools& inputs) { return combined(inputs, " && ", true); }

Real operator-(const Real& x) { return Real(code("(- $)", {x.expr()})); }
Real operator+(const Real& a, const Real& b) { return infix<Real>(a, " + ", b); }
Real operator-(const Real& a, const Real& b) { return infix<Real>(a, " - ", b); }
Real operator*(const Real& a, const Real& b) { return infix<Real>(a, " * ", b); }
Real operator/(const Real& a, const Real& b) { return infix<Real>(a, " / ", b); }
Bool operator<(const Real& a, const Real& b) { return infix<Bool>(a, " < ", b); }
Bool operator<=(const Real& a, const Real& b) { return infix<Bool>(a, " <= ", b); }
Bool operator>(const Real& a, const Real& b) { return infix<Bool>(a, " > ", b); }
Bool operator>=(const Real& a, const Real& b) { return infix<Bool>(a, " >= ", b); }
Bool equal(const Real& a, const Real& b) { return infix<Bool>(a, " == ", b); }
Real absolute(const Real& x) { return applied<Real>("blocks::absolute", {x.expr()}); }

Int operator+(const Int& a, const Int& b) { return applied<Int>("blocks::add", {a.expr(), b.expr()}); }
Int operator-(const Int& a, const Int& b) { return applied<Int>("blocks::subtract", {a.expr(), b.expr()}); }
Int operator*(const Int& a, const Int& b) { return applied<Int>("blocks::multiply", {a.expr(), b.expr()}); }
Bool operator<(const Int& a, const Int& b) { return infix<Bool>(a, " < ", b); }
Bool operator<=(const Int& a, const Int& b) { return infix<Bool>(a, " <= ", b); }
Bool operator>(const Int& a, const Int& b) { return infix<Bool>(a, " > ", b); }
Bool operator>=(const Int& a, const Int& b) { return infix<Bool>(a, " >= ", b); }
Bool equal(const Int& a, const Int& b) { return infix<Bool>(a, " == ", b); }

Real toReal(const Int& x) { return applied<Real>("static_cast<float>", {x.expr()}); }
Int truncated(const Real& x) { return applied<Int>("saturate", {x.expr()}); }
Int rounded(const Real& x) { return applied<Int>("saturateRounded", {x.expr()}); }

std::string fill(std::string_view pattern, const std::vector<std::string>& arguments) {
  std::string result;
  for (const std::string& argument : arguments) {
    const size_t open = pattern.find('{');
    const size_t close = pattern.find('}', open);
    if (close == std::string_view::npos) break;
    const size_t width = close > open + 1 ? std::stoul(std::string(pattern.substr(open + 1, close - open - 1))) : 0;
    result.append(pattern.substr(0, open)).append(width - std::min(width, argument.size()), '0').append(argument);
    pattern.remove_prefix(close + 1);
  }
  return result.append(pattern);
}

}  // namespace kest::generator
