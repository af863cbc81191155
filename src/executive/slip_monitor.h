// Reports a slip, and takes the outputs away from an application that has stopped running.
#pragma once

#include "executive/hooks.h"
#include "executive/system_state.h"
#include "platform/platform.h"

namespace kest::executive {

inline constexpr std::string_view kNotRunningText = "Application is NOT running";

class SlipMonitor {
 public:
  SlipMonitor(platform::Platform& platform, SystemState& state, Hooks& hooks)
      : platform_(platform), state_(state), hooks_(hooks) {}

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
  int32_t SlipSent = 0;                  // ms: the period of the group still to be reported
  int32_t _BackupCorvalinStopDelay = 0;  // passes since this CPU gave up
  bool announced_ = false;
};

}  // namespace kest::executive
