/*
 * Treats a sheet as a small value: each derived sheet is a changed copy, so calls chain and the
 * original keeps its task, path and gate. The copies share one model, to which pins and blocks are
 * added.
 */
#include "generator/sheet.h"

#include "generator/model.h"

namespace kest::generator {

Sheet Sheet::in(RateGroup group, int task) const {
  Sheet moved = *this;
  moved.group_ = group;
  moved.task_ = task;
  return moved;
}

Sheet Sheet::when(const Bool& flag) const {
  Sheet gated = *this;
  // Nested flags add up: a sheet under a, gated again by b, holds a && b, so an inner flag can't
  // run what the outer one skips.
  gated.gate_ = gate_ ? (Bool(gate_) && flag).expr() : flag.expr();
  return gated;
}

Sheet Sheet::sheet(std::string name) const {
  Sheet other = *this;
  other.path_ = std::move(name);
  return other;
}

std::string Sheet::operator[](std::string_view local) const { return path_ + "." + std::string(local); }

void Sheet::pin(Name name, const AnyInput& wire) const { pin(std::move(name), wire.name()); }

void Sheet::pin(Name name, const std::string& target) const {
  model_->aliases.push_back({(*this)[name.text], target, name.where});
}

Block Sheet::block(Name name) const {
  Statement& statement = model_->statements.emplace_back(
      Statement{.path = path_, .name = name.text, .group = group_, .task = task_, .where = name.where, .gate = gate_});
  return Block(*model_, statement);
}

}  // namespace kest::generator
