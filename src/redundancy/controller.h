// What the pair layer needs of the controller around it.
#pragma once

#include <functional>
#include <variant>

#include "drivers/interrupts.h"
#include "executive/system_state.h"
#include "values/tables.h"

namespace kest::redundancy {

using executive::SystemState;
using TunedValue = std::variant<float, int32_t, bool, HVTime>;

struct Controller {
  platform::Platform& platform;
  SystemState& system;
  drivers::Interrupts& interrupts;
  const ApplicationTables& tables;
  ValueMemory& values;

  // Connects the idle clock hook, so that no rate group is released any more.
  std::function<void()> stopReleasingRateGroups;
  // Wakes the task that ends the network task's turn when a heartbeat does not come. At interrupt level.
  std::function<void()> HandleTimer1Function;
  // Logs the change of a slot under a row's name, before it is stored.
  std::function<void(const HmiDataVal& row, Slot slot, const TunedValue& newValue, std::string_view user)> LogTuneEvent;
};

}  // namespace kest::redundancy
