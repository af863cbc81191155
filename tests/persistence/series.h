// The samples that a log of a counting value should hold.
#pragma once

#include <vector>

namespace kest::persistence {

inline std::vector<double> series(int first, int count, int step = 1) {
  std::vector<double> values;
  for (int k = 0; k < count; ++k) values.push_back(first + k * step);
  return values;
}

}  // namespace kest::persistence
