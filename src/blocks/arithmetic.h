// Arithmetic, formulas and conversions.
#pragma once

#include <span>

#include "blocks/logic.h"
#include "values/convert.h"
#include "values/types.h"

namespace kest::blocks {

// Never infinite: a divisor of 0 gives 1e34 with the dividend's sign, as the speed range share and drive load read it.
inline float divide(float dividend, float divisor) {
  constexpr float kHuge = 1e34f;
  if (divisor == 0.0f) return dividend >= 0.0f ? kHuge : -kHuge;
  return dividend / divisor;
}

// The second wins a tie. Not a number passes when it comes first, and loses when it comes second.
inline float larger(float a, float b) { return a <= b ? b : a; }
inline float smaller(float a, float b) { return a >= b ? b : a; }
inline float absolute(float x) { return x < 0.0f ? -x : x; }

// Integers wrap.
inline int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} + b); }
inline int32_t subtract(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} - b); }
inline int32_t multiply(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} * b); }

struct Calculation {
  std::span<float> A_OUT;
  std::span<bool> B_OUT;
  std::span<int32_t> I_OUT;
  bool& ALM;  // a real result was not finite; never cleared
  std::span<const float> reals;
  std::span<const bool> bools;
  std::span<const int32_t> ints;
};

inline void calculation(const Calculation& b) {
  for (size_t k = 0; k < b.reals.size(); ++k) {
    b.A_OUT[k] = finiteOrZero(b.reals[k]);
    if (!_finite(b.reals[k])) b.ALM = true;
  }
  std::ranges::copy(b.bools, b.B_OUT.begin());
  std::ranges::copy(b.ints, b.I_OUT.begin());
}

template <class T>
struct Hold {
  std::span<T> OUT;
  bool& edge;
  bool TRIGGER;
  std::span<const T> inputs;
};

template <class T>
void hold(const Hold<T>& b) {
  if (rises(b.edge, b.TRIGGER)) std::ranges::copy(b.inputs, b.OUT.begin());
}

inline int32_t packed(std::span<const bool> bits) {
  int32_t word = 0;
  for (size_t k = 0; k < bits.size(); ++k) word |= int32_t{bits[k]} << k;
  return word;
}

inline bool bitOf(int32_t word, int bit) { return (static_cast<uint32_t>(word) >> bit & 1u) != 0; }

// A 16-bit register that arrived as a real, signed or not.
inline int32_t asWord(float x) {
  const int32_t whole = saturate(x);
  return whole < INT16_MIN ? 0 : std::min<int32_t>(whole, UINT16_MAX) & UINT16_MAX;
}

inline float secondsOf(HVTime time) { return static_cast<float>(time.seconds); }

// Carries milliseconds.
HVTime durationOf(float seconds);

struct TimeBreakdown {
  float& YEAR;
  float& MONTH;
  float& DAY;
  float& HOUR;
  float& MIN;
  float& SEC;
  float& MICROSEC;
  HVTime in;
};

void timeBreakdown(const TimeBreakdown& b);

}  // namespace kest::blocks
