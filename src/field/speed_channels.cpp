#include "field/speed_channels.h"

#include <algorithm>

#include "field/limit_latch.h"
#include "values/convert.h"

namespace kest::field {
namespace {

using drivers::KestTssData;
using drivers::ProbeType;

constexpr int32_t kFilterTimeMs = 10;
constexpr float kSecondsPerMinute = 60.0f;
constexpr float kSmallestScale = 1e-6f;
constexpr float kLowestRangeHz = 5.0f;
constexpr float kHighestRangeHz = 35000.0f;
constexpr float kMostPeriodsPerSecond = 5000.0f;  // beyond it, several pulses make one period
constexpr float kOverrange = 1.1f;
constexpr float kStandstillRpm = 0.001f;

void publishSpeed(const SpeedBlock& b, const KestTssData& data) {
  const float measured = std::min(data.speed / b.hertzPerRpm, kOverrange * b.topSpeed);
  b.MIN_SPEED = data.belowMinimum;
  b.TSS_KEST = data.belowMinimum ? data.maxFrequency / drivers::kSpeedTurndown / b.hertzPerRpm : measured;
  b.MONITOR = data.noSignal ? 0.0f : measured;
  b.DERIV = data.noSignal ? 0.0f : data.derivative / b.hertzPerRpm;
}

}  // namespace

void SpeedChannels::init(int channel) {
  KestTssData& data = driver_.stKestTssData[channel];
  data.filterTime1 = data.filterTime2 = kFilterTimeMs;
  driver_.InitKestTss(channel);
}

void SpeedChannels::pass(const SpeedBlock& b) {
  auto& records = driver_.stKestTssData;
  KestTssData& data = records[b.channel];
  if (!b.started) setRange(b);
  driver_.RunKestTss(b.channel);
  data.slewSetting = b.ACCEL_LIM;
  data.probeType = static_cast<ProbeType>(b.probeType);
  data.mpuOption = b.MPU_10K;
  driver_.ConfigKestTss(b.channel);
  publishSpeed(b, data);

  LimitLatch{b.HI_LATCH, b.highMs}.pass(b.TSS_KEST >= b.maxSpeed, b.reset, b.LATCH_DLY, RateGroup::R10);
  LimitLatch{b.LO_LATCH, b.lowMs}.pass(!b.overridden && b.TSS_KEST < b.lowSpeed, b.reset, b.LATCH_DLY, RateGroup::R10);
  b.LATCH_OR = b.HI_LATCH || b.LO_LATCH;
  superviseOpenWire(b);

  // Probes of different types trigger at different points of a tooth.
  if (b.started)
    b.PHASE_DIFF = records[0].probeType == records[1].probeType ? driver_.ReadKestSpeedPhase(b.channel) : 0.0f;
  const int16_t teethBefore = data.toothCount;
  b.TOOTH_DET = driver_.ReadToothCount(b.channel) != teethBefore;
}

void SpeedChannels::setRange(const SpeedBlock& b) {
  const float scale = static_cast<float>(b.teeth) * b.gear / kSecondsPerMinute;
  b.hertzPerRpm = scale > 0.0f ? scale : kSmallestScale;
  b.topSpeed = b.maxSpeed;

  KestTssData& data = driver_.stKestTssData[b.channel];
  data.maxFrequency = std::clamp(b.maxSpeed * b.hertzPerRpm, kLowestRangeHz, kHighestRangeHz);
  data.pulsesPerPeriod = saturate(std::ceil(data.maxFrequency / kMostPeriodsPerSecond));
  driver_.ConfigKestTss(b.channel);
}

// Only a pickup that stands still can be tested.
void SpeedChannels::superviseOpenWire(const SpeedBlock& b) {
  KestTssData& data = driver_.stKestTssData[b.channel];
  int32_t& status = b.MPU_OPENW_STATUS;
  if (data.probeType != ProbeType::MagneticPickup || (status == kTestAllowed && b.MONITOR > kStandstillRpm)) {
    // The task switches the test current off only at the end of a test.
    if (status == kTestRunning) driver_.SetOpenWireTest(b.channel, false);
    status = kNoTest;
  } else if (status == kNoTest && b.MONITOR < kStandstillRpm) {
    status = kTestAllowed;
  }

  if (b.resetOpenWire && !b.wasResettingOpenWire) {
    data.openWire = false;
    driver_.SetOpenWireTest(b.channel, false);
    status = kNoTest;
  }
  b.wasResettingOpenWire = b.resetOpenWire;
  b.MPU_OPENW_FAULT = data.openWire;
}

}  // namespace kest::field
