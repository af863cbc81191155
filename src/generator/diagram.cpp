#include "generator/diagram.h"

#include <cctype>

#include "generator/model.h"

namespace kest::generator {

void Diagram::draw(std::string function, void (*drawing)(Diagram&)) {
  model_->diagrams.insert(std::move(function));
  drawing(*this);
}

Sheet Diagram::compound(Name path, int number) const {
  for (const auto& [otherPath, otherNumber] : model_->compounds) {
    if ((otherPath == path.text) != (otherNumber == number)) {
      model_->refuse(path.where, fmt("{} cannot be _ub{}: {} is _ub{}", path.text, number, otherPath, otherNumber));
    }
  }
  model_->compounds.emplace(path.text, number);
  return sheet(path.text);
}

void Diagram::publish(const AnyInput& wire, RateGroup seenFrom, Where where) const {
  std::string handle = wire.name();
  std::ranges::replace_if(
      handle, [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
  publish(Name(handle, where.file, where.line, where.function), wire, seenFrom);
}

void Diagram::publish(Name handle, const AnyInput& wire, RateGroup seenFrom) const {
  model_->publications.push_back({handle.text, {wire.expr()}, seenFrom, false, handle.where});
}

void Diagram::publishAll(Name handle, const std::vector<AnyInput>& wires, RateGroup seenFrom) const {
  Publication list{handle.text, {}, seenFrom, true, handle.where};
  for (const AnyInput& wire : wires) list.values.push_back(wire.expr());
  model_->publications.push_back(std::move(list));
}

void Diagram::publishLog(Name handle, const std::vector<LogEntry>& entries) const {
  Publication list{handle.text, {}, RateGroup::None, true, handle.where, entries};
  for (const LogEntry& entry : entries) list.values.push_back(entry.wire.expr());
  model_->publications.push_back(std::move(list));
}

void Diagram::describe(const AnyInput& wire, const Attributes& attributes, Where where) const {
  model_->attributes.push_back({wire.name(), attributes, where});
}

void Diagram::momentaryFunction(const MomentaryFunction& function, Where where) const {
  model_->momentaryFunctions.emplace_back(function, where);
}

void Diagram::enumeration(const Enumeration& enumeration) const { model_->enumerations.push_back(enumeration); }
void Diagram::identify(const ApplicationIdentity& identity) const { model_->identity = identity; }
void Diagram::defaultWriteLevel(int (*rule)(const TunableFacts&)) const { model_->defaultWriteLevel = rule; }

}  // namespace kest::generator
