// Timers and charts. They read no clock: each pass adds the group's period T, in float32. Times are in seconds.
#pragma once

#include <span>

#include "values/convert.h"
#include "values/types.h"

namespace kest::blocks {

inline int32_t wholeSecondsLeft(float remaining) { return remaining >= 1.0f ? saturate(remaining) : 0; }

struct Delay {
  bool& DELAY;
  int32_t& R_TIME;
  float& onElapsed;
  float& offElapsed;
  bool in;
  float DLY_TIME;
  float NEG_DTIME;
  float T;
};

inline void delay(const Delay& b) {
  float& elapsed = b.in ? b.onElapsed : b.offElapsed;
  const float time = b.in ? b.DLY_TIME : b.NEG_DTIME;
  if (b.DELAY == b.in) elapsed = time;
  if (elapsed < time) {
    elapsed += b.T;
  } else {
    b.DELAY = b.in;
  }
  (b.in ? b.offElapsed : b.onElapsed) = 0.0f;
  b.R_TIME = wholeSecondsLeft(time - elapsed);
}

struct OneShot {
  bool& ONE_SHOT;
  int32_t& R_TIME;
  float& elapsed;
  bool in;
  float DLY_TIME;
  bool RST;
  float T;
};

// A pulse, once started, runs its full length. The next needs the input to have been false for a pass.
inline void oneShot(const OneShot& b) {
  constexpr float kSpent = 1e38f;
  if (!b.in && !b.ONE_SHOT) {
    b.elapsed = 0.0f;
  } else {
    b.ONE_SHOT = !b.RST && b.elapsed < b.DLY_TIME;
    b.elapsed = b.ONE_SHOT ? b.elapsed + b.T : kSpent;
  }
  b.R_TIME = wholeSecondsLeft(b.DLY_TIME - b.elapsed);
}

struct Momentary {
  bool& OUT;
  bool& IN;
  float& timer;  // restarted by the tuning hook
  float length;
  float T;
};

// A push button for tools: a written input lets go by itself.
inline void momentary(const Momentary& b) {
  if (b.timer < b.length) {
    b.timer += b.T;
  } else {
    b.IN = false;
  }
  b.OUT = b.IN;
}

struct ElapsedTime {
  float& OUT_1;
  HVTime& ELAP_TIME;
  float& fraction;  // of the current second
  bool ENBL;
  bool RST;
  float resetValue;
  float step;  // the period in the unit of OUT_1
  float T;
};

void elapsedTime(const ElapsedTime& b);

struct ChartStep {
  std::span<bool> TRAN;
  bool& stay;
  float& ACTIVETIME;
  bool SFC_STEP;
  std::span<const bool> conditions;
  float T;
};

// The first true condition of an active step fires. The end of the pass moves the chart.
inline void chartStep(const ChartStep& b) {
  b.stay = b.SFC_STEP;
  for (size_t k = 0; k < b.conditions.size(); ++k) {
    b.TRAN[k] = b.stay && b.conditions[k];
    if (b.TRAN[k]) b.stay = false;
  }
  b.ACTIVETIME = b.SFC_STEP ? b.ACTIVETIME + b.T : 0.0f;
}

// The action qualifiers of IEC 61131-3 sequential function charts.
enum class Qualifier : int32_t {
  NonStored = 1,
  Stored,
  TimeLimited,
  Delayed,
  Pulse,
  StoredDelayed,
  DelayedStored,
  StoredLimited,
};

struct StepAction {
  bool& B_ACTION;
  int32_t& ACT_OUT;
  float& E_TIME;
  float& R_TIME;
  bool& done;
  bool& stored;
  bool& wasActive;
  bool active;
  bool reset;
  int32_t ACT_Q;
  float D_TIME;
  float T;
};

void stepAction(const StepAction& b);

}  // namespace kest::blocks
