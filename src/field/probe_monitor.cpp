/*
 * Runs a task for one speed probe that in each pass reads a magnetic pickup's voltage, advances
 * the open-wire test, and checks a proximity probe's levels against its threshold. The probe's
 * type is looked up anew each pass, and the voltages that belong to another type are set to 0.
 * Settings and results pass through the value memory, where each probe has its own entries. The
 * state of the open-wire test is kept there too, which carries it from one pass to the next.
 */
#include "field/probe_monitor.h"

#include <algorithm>

#include "field/monitor_task.h"
#include "field/speed_channels.h"
#include "generated/handles.h"

namespace kest::field {
namespace {

using drivers::ProbeType;
using ProxLevel = drivers::TurbineSpeed::ProxLevel;
namespace cal = drivers::cal;

constexpr std::array kTaskNames{"KESTK9T_IO_TSS_01_4068", "KESTK9T_IO_TSS_02_4069"};
constexpr float kTestBelowRpm = 10.0f;
constexpr uint32_t kBetweenLevelsMs = 10;
constexpr float kAboveAnySample = 100.0f;

}  // namespace

// The window starts as ten zeros, so the mean climbs to a steady input: with 5 V throughout, the
// first call gives 0, the second 0.625 and the tenth 5.
float TrimmedMean::next(std::optional<float> volts) {
  if (volts) samples_[index_] = *volts;
  index_ = (index_ + 1) % samples_.size();

  float sum = 0.0f;
  float largest = 0.0f;
  float smallest = kAboveAnySample;
  for (const float sample : samples_) {
    sum += sample;
    largest = std::max(largest, sample);
    smallest = std::min(smallest, sample);
  }
  return (sum - largest - smallest) / static_cast<float>(samples_.size() - 2);
}

void ProbeMonitor::start(const executive::SystemState& state) {
  startMonitorTask(os_, state, kTaskNames[probe_], [this] {
    watchPickup();
    OpenWireTest();
    watchProximityProbe();
  });
}

bool ProbeMonitor::is(ProbeType type) { return own(generated::probeTypes) == static_cast<int32_t>(type); }

// The monitor's first answer is of the input that was chosen before, so everything is read twice.
void ProbeMonitor::watchPickup() {
  if (!is(ProbeType::MagneticPickup)) {
    own(generated::MPU_VRMS) = 0.0f;
    return;
  }
  speed_.ReadKestMpuPs(probe_);
  if (const auto volts = speed_.ReadKestMpuPs(probe_)) {
    own(generated::MPU_VRMS) = calibration_[cal::probeSupply(probe_)].apply(*volts);
  }
}

// One pass switches the test current on, and the next one measures.
void ProbeMonitor::OpenWireTest() {
  int32_t& status = own(generated::MPU_OPENW_STATUS);
  // A test once begun is finished even if the permit goes or the speed rises.
  if (status == kTestRunning) {
    speed_.ReadOpenWire(probe_);
    speed_.SetOpenWireTest(probe_, false);
    status = kTestDone;
  } else if (status == kTestAllowed && own(generated::probeTestPermits) && own(generated::MONITOR) < kTestBelowRpm) {
    status = kTestRunning;
    speed_.SetOpenWireTest(probe_, true);
  }
}

std::optional<float> ProbeMonitor::readLevel(ProxLevel level, int pair) {
  speed_.ReadKestProxVolts(probe_, level);
  const auto volts = speed_.ReadKestProxVolts(probe_, level);
  if (!volts) return std::nullopt;
  return calibration_[pair].apply(*volts);
}

// The signal has to cross the threshold.
void ProbeMonitor::watchProximityProbe() {
  float& highest = own(generated::PRX_VMAX);
  float& lowest = own(generated::PRX_VMIN);
  bool& fault = own(generated::PRX_THRSH_FLT);
  if (!is(ProbeType::Proximity)) {
    highest = lowest = 0.0f;
    fault = false;
    return;
  }

  const auto high = readLevel(ProxLevel::Highest, cal::proximityHigh(probe_));
  os_.HVOS_SleepMillisec(kBetweenLevelsMs);
  lowest = lowest_.next(readLevel(ProxLevel::Lowest, cal::proximityLow(probe_)));
  highest = highest_.next(high);

  const float threshold = own(generated::probeThresholds);
  // With a threshold of 5 V, means of 8 and 2 V pass, while 8 and 6 V raise the fault.
  fault = highest < threshold || lowest > threshold;
  speed_.SetKestProxVThresh(probe_, threshold);
}

}  // namespace kest::field
