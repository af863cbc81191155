// The chassis's block and its task: temperature, supply rails, identity and lamps.
#pragma once

#include "drivers/drivers.h"
#include "executive/system_state.h"
#include "values/value_memory.h"

namespace kest::field {

struct ChassisBlock {
  float& CELSIUS;
};

class ChassisStatus {
 public:
  ChassisStatus(platform::Platform& platform, drivers::Drivers& drivers, ValueMemory& values)
      : platform_(platform), drivers_(drivers), values_(values) {}

  void start(const executive::SystemState& state);
  void reportBadCalibration();
  // Part of the 20 ms gather.
  void gatherConverterFault();
  void pass(const ChassisBlock& b) const { b.CELSIUS = TemperatureValue; }

 private:
  void driveLamps();
  void readSupplies();
  void readIdentity();

  platform::Platform& platform_;
  drivers::Drivers& drivers_;
  ValueMemory& values_;
  float TemperatureValue = 0.0f;  // °C
  bool cpuLedsTaken_ = false;     // until the application first lights one, they are the platform's
  bool redLed_ = false;
  bool greenLed_ = false;
};

}  // namespace kest::field
