#include "blocks/timers.h"

namespace kest::blocks {
namespace {

// Gives whether the action's time is up.
bool runTimer(const StepAction& b, bool running) {
  if (!running) {
    b.E_TIME = 0.0f;
    b.done = false;
  } else if (b.E_TIME < b.D_TIME) {
    b.E_TIME += b.T;
  } else {
    b.done = true;
  }
  if (b.E_TIME > b.D_TIME) b.E_TIME = b.D_TIME;
  b.R_TIME = b.D_TIME - b.E_TIME;
  return b.done;
}

bool latch(bool& state, bool set, bool reset) { return state = !reset && (set || state); }

}  // namespace

// The time value counts whole seconds exactly, but its microseconds start again from 0 at each carry.
void elapsedTime(const ElapsedTime& b) {
  if (b.RST) {
    b.OUT_1 = b.resetValue;
    b.ELAP_TIME = {};
    b.fraction = 0.0f;
    return;
  }
  if (!b.ENBL) return;
  b.OUT_1 = finiteOrZero(b.OUT_1 + b.step);
  b.fraction += b.T;
  if (b.fraction <= 1.0f) {
    b.ELAP_TIME.microseconds += saturateRounded<uint32_t>(b.T * 1e6f);
  } else {
    b.ELAP_TIME = {b.ELAP_TIME.seconds + 1, 0};
    b.fraction -= 1.0f;
  }
}

void stepAction(const StepAction& b) {
  const bool on = b.active && !b.reset;
  b.ACT_OUT = b.ACT_Q;
  switch (static_cast<Qualifier>(b.ACT_Q)) {
    case Qualifier::NonStored: b.B_ACTION = on; break;
    case Qualifier::Stored: latch(b.B_ACTION, b.active, b.reset); break;
    case Qualifier::TimeLimited: b.B_ACTION = !runTimer(b, on) && on; break;
    case Qualifier::Delayed: b.B_ACTION = runTimer(b, on); break;
    case Qualifier::Pulse:
      b.B_ACTION = on && !b.wasActive;
      b.wasActive = b.active;
      break;
    case Qualifier::StoredDelayed: b.B_ACTION = runTimer(b, latch(b.stored, b.active, b.reset)); break;
    case Qualifier::DelayedStored: latch(b.B_ACTION, runTimer(b, on), b.reset); break;
    case Qualifier::StoredLimited: b.B_ACTION = !runTimer(b, latch(b.stored, b.active, b.reset)) && b.stored; break;
    default: b.ACT_OUT = 0;
  }
}

}  // namespace kest::blocks
