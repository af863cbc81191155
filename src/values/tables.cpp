/*
 * Finds a tunable's limits by binary search in its type's table, and writes saved values' defaults
 * into the value memory.
 */
#include "values/tables.h"

#include <algorithm>

namespace kest {
namespace {

template <class T>
const TuneLimits<T>* findRow(std::span<const TuneLimits<T>> table, Handle<T> value) {
  const auto row = std::ranges::lower_bound(table, value.index, {}, [](const auto& r) { return r.value.index; });
  // Among rows 2, 5 and 9, a search for 6 stops at 9, so the index is compared again. The end is
  // tested first, as it has no row to read.
  return row != table.end() && row->value.index == value.index ? &*row : nullptr;
}

}  // namespace

const TuneLimits<float>* findLimits(const ApplicationTables& tables, Handle<float> value) {
  return findRow(tables._an_tune, value);
}

const TuneLimits<int32_t>* findLimits(const ApplicationTables& tables, Handle<int32_t> value) {
  return findRow(tables._int_tune, value);
}

void loadDefault(ValueMemory& values, const EeTableEntry& entry) {
  switch (entry.slot.type) {
    case ValueType::Bool: values.at<bool>(entry.slot) = entry.integer != 0; break;
    case ValueType::Real: values.at<float>(entry.slot) = entry.real; break;
    case ValueType::Int: values.at<int32_t>(entry.slot) = entry.integer; break;
    // Whole seconds only; the cast turns an integer of -1 into 4294967295.
    case ValueType::Time: values.at<HVTime>(entry.slot) = {static_cast<uint32_t>(entry.integer), 0}; break;
    case ValueType::Text: values.at<TextSlot>(entry.slot) = entry.text; break;
  }
}

}  // namespace kest
