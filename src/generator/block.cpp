#include "generator/block.h"

#include "generator/model.h"

namespace kest::generator {

std::string_view cppType(ValueType type) {
  constexpr std::array<std::string_view, kValueTypeCount> kNames{"bool", "float", "int32_t", "HVTime", "TextSlot"};
  return kNames[static_cast<size_t>(type)];
}

Expr Block::own(const AnyInput& wire) { return makeNode(Node::Kind::Own, wire.expr()->type, wire.name()); }

Expr Block::assignment(const AnyInput& target, const AnyInput& value) {
  return code("$ = $;", {own(target), value.expr()});
}

Expr Block::array(ValueType type, std::vector<Expr> entries) {
  for (Expr& entry : entries) {
    if (!entry) entry = makeNumber(type, 0);
  }
  const std::string open = fmt("std::array<{}, {}>", cppType(type), entries.size()) + "{";
  return joined(open, std::move(entries), ", ", "}");
}

void Block::period() { argument("T", Real(periodSeconds()).expr()); }

float Block::periodSeconds() const {
  return statement_->group == RateGroup::None ? 0.0f : kest::periodSeconds(statement_->group);
}

void Block::calls(const std::string& function, const std::string& header) {
  const std::string callee = function.starts_with("field->") ? "frame." + function : function;
  does(joined(callee + "({", std::move(arguments_), ", ", "});"));
  arguments_.clear();
  if (!header.empty()) statement_->headers.push_back(header);
}

void Block::argument(const std::string& name, Expr value) {
  arguments_.push_back(code("." + name + " = $", {std::move(value)}));
}

void Block::does(Expr statement) { statement_->pass.push_back(std::move(statement)); }
void Block::passWhenOff(Expr statement) { statement_->passWhenOff.push_back(std::move(statement)); }

void Block::initialState(Expr statement, bool first) {
  (first ? statement_->firstInitialState : statement_->initialState).push_back(std::move(statement));
}

void Block::afterTuning(const AnyInput& setting, Expr statement) {
  setAccess(setting, AccessClass::HookedTunable);
  statement_->tuningHooks.emplace_back(own(setting), std::move(statement));
}

void Block::setAccess(const AnyInput& setting, AccessClass access) {
  if (Value* value = find(setting.name()); value && value->tunable) {
    value->access = access;
  } else {
    refuse("needs a tunable of its own here");
  }
}

void Block::runsOnlyWhile(const Bool& flag) {
  statement_->gate = statement_->gate ? (Bool(statement_->gate) && flag).expr() : flag.expr();
}

std::string Block::fullName() const { return statement_->fullName(); }

void Block::refuse(const std::string& reason) {
  model_->refuse(statement_->where, statement_->fullName() + " " + reason);
}

std::vector<Expr> Block::takeAll(const std::string& prefix, const std::vector<AnyInput>& inputs) {
  std::vector<Expr> placed;
  for (const AnyInput& input : inputs) {
    const size_t number = input.number() > 0 ? input.number() : placed.size() + 1;
    if (number <= placed.size()) refuse(fmt("has its input {} out of order", number));
    placed.resize(number);
    placed.back() = bind(fmt("{}_{}", prefix, number), input.expr());
  }
  return placed;
}

Expr Block::define(ValueType type, const std::string& field, Role role) {
  const Value& value = model_->values.emplace_back(Value{
      .path = statement_->path,
      .local = field.empty() ? statement_->name : statement_->name + "." + field,
      .type = type,
      .group = statement_->group,
      .where = statement_->where,
      .hidden = role == Role::State,
      .owner = statement_,
      .computed = role != Role::External,
  });
  if (role == Role::Output && statement_->firstOutput.empty()) statement_->firstOutput = value.fullName();
  return makeNode(Node::Kind::Read, type, value.fullName());
}

Expr Block::declare(ValueType type, const std::string& name, const std::string& field, Role role) {
  const AnyInput wire(define(type, field, role));
  argument(name, own(wire));
  return wire.expr();
}

std::string Block::declareRun(ValueType type, const std::string& prefix, int count, Role role) {
  const std::string span = fmt("std::span<{}>", cppType(type));
  Expr slots = code(span + "()");
  for (int k = 1; k <= count; ++k) {
    const AnyInput wire(define(type, fmt("{}_{}", prefix, k), role));
    if (k == 1) slots = code(fmt("{}(&$, {})", span, count), {own(wire)});
  }
  argument(prefix, slots);
  return statement_->fullName() + "." + prefix + "_";
}

Expr Block::declareRewritten(const std::string& name, const std::string& field, const Expr& setting) {
  if (setting->kind != Node::Kind::Tunable) {
    refuse("needs a tunable for " + field);
    return declare(setting->type, name, field, Role::Output);
  }
  const AnyInput wire(bind(field, setting));
  model_->values.back().computed = true;
  argument(name, own(wire));
  return wire.expr();
}

Expr Block::bind(const std::string& field, const Expr& input) {
  if (input->kind == Node::Kind::Tunable) {
    const TunableInfo& info = *input->tunable;
    Expr wire = define(input->type, info.field.empty() ? field : info.field, Role::External);
    model_->values.back().tunable = info;
    model_->values.back().access = AccessClass::Tunable;
    return wire;
  }
  if (input->kind != Node::Kind::Code) return input;
  std::vector<Expr> operands;
  for (const Expr& operand : input->operands) operands.push_back(bind(field, operand));
  return code(input->text, std::move(operands));
}

Value* Block::find(const std::string& name) {
  for (auto value = model_->values.rbegin(); value != model_->values.rend() && value->owner == statement_; ++value) {
    if (value->fullName() == name) return &*value;
  }
  return nullptr;
}

}  // namespace kest::generator
