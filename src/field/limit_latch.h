// The latch with which an input channel reports a reading that is too high or too low.
#pragma once

#include "values/types.h"

namespace kest::field {

struct LimitLatch {
  bool& latched;
  float& elapsedMs;

  // Sets once the condition has lasted `delayMs`. The reset acts only while the condition is gone.
  void pass(bool condition, bool reset, float delayMs, RateGroup group) const {
    if (!condition) {
      elapsedMs = 0.0f;
      if (reset) latched = false;
    } else if (elapsedMs >= delayMs) {
      latched = true;
    } else {
      elapsedMs += static_cast<float>(periodMs(group));
    }
  }
};

}  // namespace kest::field
