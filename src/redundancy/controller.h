// What the pair layer needs of the controller around it.
#pragma once

#include <functional>

#include "drivers/interrupts.h"
#include "executive/system_state.h"
#include "persistence/tune_log.h"
#include "values/tables.h"

namespace kest::redundancy {

using executive::SystemState;

struct Controller {
  platform::Platform& platform;
  SystemState& system;
  drivers::Interrupts& interrupts;
  const ApplicationTables& tables;
  ValueMemory& values;
  const persistence::TuneLog& tuneLog;

  // Connects the idle clock hook, so that no rate group is released any more.
  std::function<void()> stopReleasingRateGroups;
  // Wakes the task that ends the network task's turn when a heartbeat does not come. At interrupt level.
  std::function<void()> HandleTimer1Function;
};

}  // namespace kest::redundancy
