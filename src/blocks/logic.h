// Comparators, counters, alarms and latches. Each rule takes references to its block's slots, then its inputs.
#pragma once

#include <cstdint>
#include <span>

namespace kest::blocks {

struct Compare {
  bool& A_COMPARE;
  bool& A_EQUAL;
  float in;
  float reference;
  float HYSTER;
};

// Sets at the upper edge of the band and clears below its lower edge. Not-a-number holds the output.
inline void compare(const Compare& b) {
  const float setsAt = b.HYSTER > 0.0f ? b.reference + b.HYSTER : b.reference;
  const float clearsBelow = b.HYSTER < 0.0f ? b.reference + b.HYSTER : b.reference;
  if (b.in >= setsAt) {
    b.A_COMPARE = true;
  } else if (b.in < clearsBelow) {
    b.A_COMPARE = false;
  }
  b.A_EQUAL = b.in == b.reference;
}

struct ErrorBand {
  bool& RAISE_VAL;
  bool& LOWER_VAL;
  bool& EXCD_DB_2;
  bool enable;
  float first;
  float second;
  float band;
  float outerBand;
};

inline void errorBand(const ErrorBand& b) {
  const float error = b.first - b.second;
  const bool below = error < 0.0f;
  const float size = below ? -error : error;
  b.RAISE_VAL = b.enable && !below && size > b.band;
  b.LOWER_VAL = b.enable && below && size > b.band;
  b.EXCD_DB_2 = b.enable && size > b.outerBand;
}

// True in the pass in which `in` rises.
inline bool rises(bool& edge, bool in) {
  const bool rose = in && !edge;
  edge = in;
  return rose;
}

struct FlipFlop {
  bool& T_FLIPFLOP;
  std::span<bool> edges;
  std::span<const bool> inputs;
  bool RST;
};

inline void flipFlop(const FlipFlop& b) {
  for (size_t k = 0; k < b.inputs.size(); ++k) {
    if (rises(b.edges[k], b.inputs[k])) b.T_FLIPFLOP = !b.T_FLIPFLOP;
  }
  if (b.RST) b.T_FLIPFLOP = false;
}

struct Counter {
  float& COUNTER;
  bool& CMP_OUT;
  bool& resetEdge;
  bool& countEdge;
  bool in;
  bool RST;
  float compare;
  float preset;
  float step;
};

inline void counter(const Counter& b) {
  if (rises(b.resetEdge, b.RST)) {
    b.COUNTER = b.preset;
    b.CMP_OUT = false;
  }
  if (rises(b.countEdge, b.in)) b.COUNTER += b.step;
  if (b.COUNTER >= b.compare) b.CMP_OUT = true;
}

struct Alarm {
  bool& B_ALARM;
  bool& LIGHT;
  bool& HORN;
  float& elapsed;  // seconds
  bool in;
  bool RST;
  bool OVRD;
  float DLY_TIME;
  float T;
};

// Latches, and can be reset only while its cause is absent or overridden.
inline void alarm(const Alarm& b) {
  if (!b.in || b.OVRD) {
    b.elapsed = 0.0f;
    if (b.RST) b.B_ALARM = b.LIGHT = b.HORN = false;
  } else if (!b.B_ALARM) {
    if (b.elapsed < b.DLY_TIME) {
      b.elapsed += b.T;
    } else {
      b.B_ALARM = b.LIGHT = b.HORN = true;
    }
  }
}

struct FirstOut {
  bool& LATCH1;
  bool& LOGICAL_OR;
  bool& HORN;
  int32_t& FIRST_ALM;
  std::span<bool> SEL;
  std::span<int32_t> ALM_NO;  // the order of arrival since the last reset
  int32_t& latchCount;
  std::span<const bool> inputs;
  bool RST;
  bool OVRD;
  bool holds;  // HORN and FIRST_ALM last until the reset, and not for one pass only
};

void firstOut(const FirstOut& b);

}  // namespace kest::blocks
