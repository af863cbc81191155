// A value of any type, held outside the value memory.
#pragma once

#include <variant>

#include "values/value_memory.h"

namespace kest::persistence {

using ValueCopy = std::variant<bool, float, int32_t, HVTime, TextSlot>;

inline ValueCopy copyOf(ValueMemory& values, Slot slot) {
  return values.visit(slot, [](const auto& value) { return ValueCopy(value); });
}

// Files and logs keep only the seconds of a time. A real that is not a number differs even from itself.
inline bool differ(const ValueCopy& first, const ValueCopy& second) {
  const auto* firstTime = std::get_if<HVTime>(&first);
  const auto* secondTime = std::get_if<HVTime>(&second);
  return firstTime && secondTime ? firstTime->seconds != secondTime->seconds : first != second;
}

}  // namespace kest::persistence
