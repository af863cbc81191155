// Reports a slip, and takes the outputs away from an application that has stopped running.
#pragma once

#include "executive/hooks.h"
#include "executive/system_state.h"
#include "platform/platform.h"

namespace kest::executive {

inline constexpr std::string_view kNotRunningText = "Application is NOT running";

// What the monitor keeps for as long as the module is loaded. A stop and a new start leave it as it was, so that a slip
// after a restart takes the outputs at the monitor's first pass, and is not announced by it again.
struct SlipMonitorMemory {
  int32_t _BackupCorvalinStopDelay = 0;  // passes since this CPU gave up
  bool announced = false;
};

class SlipMonitor {
 public:
  SlipMonitor(platform::Platform& platform, SystemState& state, Hooks& hooks, SlipMonitorMemory& memory)
      : platform_(platform), state_(state), hooks_(hooks), memory_(memory) {}

  // For the master tick. Only the first group that slips is reported.
  void noteSlip(RateGroup group) {
    if (SlipSent == 0) SlipSent = periodMs(group);
  }

  // The task's body.
  void run();

 private:
  void report();
  void superviseOutputs();

  platform::Platform& platform_;
  SystemState& state_;
  Hooks& hooks_;
  SlipMonitorMemory& memory_;
  int32_t SlipSent = 0;  // ms: the period of the group still to be reported
};

}  // namespace kest::executive
