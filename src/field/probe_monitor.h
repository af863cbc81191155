// The task beside a speed probe's block: watches the probe's voltages, and tests a pickup for an open wire.
#pragma once

#include "drivers/drivers.h"
#include "executive/system_state.h"
#include "values/value_memory.h"

namespace kest::field {

// The mean of the last ten samples without the largest and the smallest.
class TrimmedMean {
 public:
  // A reading that failed leaves the old sample in its place.
  float next(std::optional<float> volts);

 private:
  std::array<float, 10> samples_{};
  size_t index_ = 0;
};

class ProbeMonitor {
 public:
  ProbeMonitor(int probe, platform::Os& os, drivers::Drivers& drivers, ValueMemory& values)
      : probe_(probe), os_(os), speed_(drivers.speed), calibration_(drivers.calibration), values_(values) {}

  void start(const executive::SystemState& state);

 private:
  void OpenWireTest();
  void watchPickup();
  void watchProximityProbe();
  std::optional<float> readLevel(drivers::TurbineSpeed::ProxLevel level, int pair);
  bool is(drivers::ProbeType type);

  template <class T>
  T& own(const std::array<Handle<T>, drivers::kProbeInputs>& handles) {
    return values_[handles[probe_]];
  }

  int probe_;
  platform::Os& os_;
  drivers::TurbineSpeed& speed_;
  const drivers::Calibration& calibration_;
  ValueMemory& values_;
  TrimmedMean highest_;
  TrimmedMean lowest_;
};

}  // namespace kest::field
