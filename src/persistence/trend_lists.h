// What the trend log samples: one list for each rate group and kind of value.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "values/types.h"

namespace kest::persistence {

struct DataLogConfigEntry {
  // What an entry takes of the logger's memory, and so from the rings.
  static constexpr size_t kCountedBytes = 128;

  Slot slot;
  std::string source;
  std::string tag;
};

struct TrendList {
  std::vector<DataLogConfigEntry> entries;  // the compiled-in ones, then those of the configuration file
  size_t staticCount = 0;
};

// In the order of the rings and of a print.
inline constexpr std::array kTrendKinds{ValueType::Real, ValueType::Int, ValueType::Bool};

// Anything that exists once for each rate group and kind. Values of no group go with the slowest.
template <class T>
class PerGroupAndKind {
 public:
  T& operator()(RateGroup group, ValueType kind) { return items_[placeOf(group, kind)]; }
  const T& operator()(RateGroup group, ValueType kind) const { return items_[placeOf(group, kind)]; }

  // Group by group, and within each in the order of kTrendKinds.
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  static size_t placeOf(RateGroup group, ValueType kind) {
    const auto kindPlace = static_cast<size_t>(std::ranges::find(kTrendKinds, kind) - kTrendKinds.begin());
    return indexOf(std::min(group, RateGroup::R160)) * kTrendKinds.size() + kindPlace;
  }

  std::array<T, kRateGroupCount * kTrendKinds.size()> items_{};
};

using TrendLists = PerGroupAndKind<TrendList>;

inline size_t computeNumVariables(const TrendLists& lists) {
  size_t count = 0;
  for (const TrendList& list : lists) count += list.entries.size();
  return count;
}

}  // namespace kest::persistence
