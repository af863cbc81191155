// What the executive calls in the rest of the module.
#pragma once

#include "values/types.h"

namespace kest::executive {

class Hooks {
 public:
  // At interrupt level, before each master tick.
  virtual void stampInputs() = 0;

  // In the master-clock task.
  virtual void beginTick() = 0;
  virtual void gatherIo(RateGroup released) = 0;
  virtual void rebaseTimeStamps(HVTime timeOfDay) = 0;  // at the 160 ms release, with interrupts locked
  virtual void endTick() = 0;

  // In a rate group's task.
  virtual void beginGroup(RateGroup group) = 0;  // once, before the start barrier
  virtual void beginFrame(RateGroup group) = 0;  // after the copies, before the task functions
  virtual void logFrame(RateGroup group) = 0;    // at the release that follows the frame

  // In the slip monitor, again and again once this CPU has given up. It does nothing when the protocol is closed.
  virtual void closeServiceProtocol() = 0;
  // In the network watch, which the pair layer wakes when its partner's message is late.
  virtual void endNetworkYield() = 0;

 protected:
  ~Hooks() = default;
};

}  // namespace kest::executive
