#include "drivers/misfire.h"

#include "drivers/speed_probe.h"

namespace kest::drivers {
namespace {

constexpr uint32_t kLongestPeriod = 0xFFFFFE;
constexpr int kFractionBits = 8;

}  // namespace

void Misfire::TriggerMisfireActivation(const Setup& setup) {
  const bool possible = isBelow(setup.channel, kProbeInputs) &&
                        isBelow(setup.cylinders - 1, MisfireModel::kMaxCylinders) && setup.teeth > setup.cylinders &&
                        setup.clock > 0.0f;
  if (MisfireEnabledChannel != kNoChannel || !possible) return;

  MisfireChannelData = setup;
  MisfireInit();
  interrupts_.EnableMisfireIntr(setup.channel);
  MisfireEnabledChannel = setup.channel;
}

void Misfire::MisfireInit() {
  BEnableGlobal = false;
  model_ = MisfireModel(MisfireChannelData.teeth, MisfireChannelData.cylinders, MisfireChannelData.clock);
}

void Misfire::TriggerMisfireDeActivation(int channel) {
  if (!MisfireEnabled(channel)) return;
  interrupts_.DisableMisfireIntr(channel);
  MisfireEnabledChannel = kNoChannel;
}

void Misfire::RunMisfire(int channel) {
  if (!MisfireEnabled(channel)) return;
  const uint32_t period = platform_.bus.HVIO_fpgaRdUint32(reg::enginePeriod(channel));
  if (period <= kLongestPeriod) MisfireISR(period);
}

void Misfire::MisfireISR(uint32_t period) {
  if (BEnableGlobal) model_.MisfireMlISR(static_cast<int32_t>(period << kFractionBits & INT32_MAX));
}

bool Misfire::MisfireUpdate(float& output, bool calculate, bool enable, int channel) {
  if (!MisfireEnabled(channel)) {
    output = 0.0f;
    return false;
  }
  BEnableGlobal = enable;
  if (!enable) return false;

  MisfireModel::Buckets read;
  {
    const platform::InterruptLock lock(platform_.os);
    if (!model_.hasNewBuckets()) return false;
    read = model_.buckets();
  }
  model_.MisfireMlRG(read, calculate);
  output = calculate ? model_.outputs().MisfireOut : 0.0f;
  return true;
}

}  // namespace kest::drivers
