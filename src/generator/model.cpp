#include "generator/model.h"

namespace kest::generator {

namespace {

// Every call of a helper keeps its place, since the names made during it point there until the generator ends.
std::deque<CallSite>& callSites() {
  static std::deque<CallSite> sites;
  return sites;
}
const CallSite* running = nullptr;

// A name that a helper is given was made in its caller's line, before the helper began: it has its caller's callers.
Where within(const char* file, int line, const char* function) { return {file, line, running, function}; }

}  // namespace

CalledFrom::CalledFrom(Where from, const char* helper) : outer_(running) {
  running = &callSites().emplace_back(CallSite{from.file, from.line, outer_, from.function, helper});
}

CalledFrom::~CalledFrom() { running = outer_; }

Name::Name(const char* name, const char* file, int line, const char* function)
    : text(name), where(within(file, line, function)) {}
Name::Name(std::string name, const char* file, int line, const char* function)
    : text(std::move(name)), where(within(file, line, function)) {}

std::string describe(Where where) { return fmt("{}:{}", where.file, where.line); }

std::pair<double, double> limitsOf(ValueType type, const TunableInfo& tunable) {
  const bool real = type == ValueType::Real;
  return {tunable.minimum.value_or(real ? static_cast<double>(-kUnlimited) : INT32_MIN),
          tunable.maximum.value_or(real ? static_cast<double>(kUnlimited) : INT32_MAX)};
}

void Model::refuse(Where where, const std::string& reason) {
  std::string line = describe(where) + ": error: " + reason;
  if (std::ranges::find(refusals, line) == refusals.end()) refusals.push_back(std::move(line));
}

std::string Model::categoryOf(const std::string& path) const {
  const auto compound = compounds.find(path);
  return compound == compounds.end() ? path : fmt("_ub{}", compound->second);
}

}  // namespace kest::generator
