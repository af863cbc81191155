// Publishes the processor's load and idle time, every two seconds.
#pragma once

#include "executive/system_info.h"
#include "executive/task_times.h"
#include "values/value_memory.h"

namespace kest::executive {

// The application takes a total load of 0 to mean that no turbine is attached, and then unlocks its simulator.
enum class Site { OnTarget, OffTarget };

class LoadMeter {
 public:
  // On target the figure is 1 until the first window closes: nothing measured yet must not read as a missing turbine in
  // the application's first frames.
  LoadMeter(TaskTimes& times, ValueMemory& values, const LoadValues& published, Site site);

  // For the least urgent task, once in every tick in which it gets the processor.
  void countIdleTick() { ++FR_LooperCount; }
  // For the master tick.
  void tick();

 private:
  static constexpr int32_t kWindowTicks = 402;
  static constexpr int32_t kLeastOnTarget = 1;

  void publishGroupsAndIdleTime();
  void publishTotal();

  TaskTimes& times_;
  ValueMemory& values_;
  LoadValues published_;
  Site site_;
  int32_t TimeOutTimer = 0;     // ticks in this window
  uint32_t FR_LooperCount = 0;  // idle ticks in this window
};

}  // namespace kest::executive
