// The one place where reals become integers.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace kest {

// Truncates toward zero and saturates. Not-a-number gives the lowest value, as the target's processor does.
template <std::integral To = int32_t, std::floating_point From>
constexpr To saturate(From x) {
  if (x >= static_cast<From>(std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
  if (x > static_cast<From>(std::numeric_limits<To>::min())) return static_cast<To>(x);
  return std::numeric_limits<To>::min();
}

// Rounds half away from zero, then saturates.
template <std::integral To = int32_t, std::floating_point From>
To saturateRounded(From x) {
  return saturate<To>(std::round(x));
}

inline bool _finite(float x) { return std::isfinite(x); }

// Filters and formulas put out 0 in place of infinity or not-a-number.
inline float finiteOrZero(float x) { return _finite(x) ? x : 0.0f; }

}  // namespace kest
