/*
 * Measures engine speed from the periods of tooth groups. `InitSpeedInput` lays out the ring and
 * enables the interrupt, `ReadSpeed` fills one slot per capture, and `IsSpeedNew` tells the caller
 * whether data arrived or went stale. The speed and correction methods then work on the slots
 * filled last. The ring is shared with the interrupt, so the methods called outside it take the
 * lock while they use the slots.
 */
#include "drivers/engine_speed.h"

#include <algorithm>

#include "values/convert.h"

namespace kest::drivers {
namespace {

constexpr uint16_t kCaptureMode = 2;
constexpr uint16_t kCaptureOption = 1;
constexpr int kTimeoutBase = 2500;
constexpr double kCounterRange = 4294967296.0;

// The probe monitor gives a signed 24-bit word.
constexpr int kMonitorUnusedBits = 8;
constexpr int32_t kMonitorBias = 0x3C0000;
constexpr int32_t kMonitorDivisor = 64;
constexpr float kMonitorVoltsPerCount = 4.069e-5f;
constexpr float kMonitorZeroVolts = 2.5f;
constexpr float kOpenWireVolts = 1.524f;

bool isChannel(int channel) { return isBelow(channel, kProbeInputs); }

}  // namespace

EngineSpeed::Channel* EngineSpeed::inUse(int channel) {
  return isChannel(channel) && channels_[channel].n > 0 ? &channels_[channel] : nullptr;
}

// Keeps each slot's pulse count, which belongs to the setup, and drops what was measured.
// `newSample` is left alone, so that `IsSpeedNew` can still report a capture that came in.
void EngineSpeed::Channel::empty() {
  interval = kNoInterval;
  calls = 0;
  // Slot `n` lies just past the ring, which is why the array has one slot more than `kMaxSlots`.
  position = n;
  for (RingSlot& slot : slots) slot = {.pulses = slot.pulses};
}

bool EngineSpeed::InitSpeedInput(int channel, const Setup& setup) {
  if (!isChannel(channel) || std::min({setup.pulses, setup.factor, setup.slots, setup.timeoutDivisor}) < 1)
    return false;

  Channel ring;
  ring.averagingCount = setup.averagingCount;
  ring.totalPulses = setup.pulses * setup.factor;
  ring.pulsesPerSlot = std::max(ring.totalPulses / setup.slots, 1);
  const bool twoSlots = !setup.uneven && setup.averagingCount == 2 && ring.totalPulses == setup.slots;
  ring.n = twoSlots ? 2 : std::min(setup.slots, kMaxSlots);
  // With 60 pulses in 8 uneven slots, each slot gets 7 and 4 are left over, so slots 0 to 3 take 8
  // and the others 7: 32 + 28 = 60.
  ring.remainder = setup.uneven ? std::max(ring.totalPulses - ring.pulsesPerSlot * ring.n, 0) : 0;
  ring.timeout = kTimeoutBase / setup.timeoutDivisor;
  for (int k = 0; k < ring.n; ++k) ring.slots[k].pulses = ring.pulsesPerSlot + (k < ring.remainder ? 1 : 0);
  ring.empty();
  {
    // The ring is built aside and swapped in under the lock, so the interrupt never meets a
    // half-made one.
    const platform::InterruptLock lock(platform_.os);
    channels_[channel] = ring;
  }

  setBits(platform_.bus, reg::kBoardControl, reg::openWireTestOff(channel), true);
  selectProbeType(platform_.bus, channel, setup.probeType);
  InitPPWA(channel, kCaptureMode, kCaptureOption, static_cast<uint16_t>(ring.pulsesPerSlot));
  interrupts_.setEnabled(causeOf(Cause::EngineSpeed0, channel), true);
  interrupts_.retrigger();
  return true;
}

void EngineSpeed::InitPPWA(int channel, uint16_t mode, uint16_t option, uint16_t count) {
  if (!isChannel(channel)) return;
  UpdateTPUCount(count, channel);
  platform_.bus.HVIO_fpgaWrUint16(reg::engineControl(channel), mode | option);
}

void EngineSpeed::UpdateTPUCount(uint16_t count, int channel) {
  if (isChannel(channel)) platform_.bus.HVIO_fpgaWrUint16(reg::enginePulseCount(channel), count);
}

void EngineSpeed::ReadSpeed(int channel) {
  Channel* ring = inUse(channel);
  if (ring == nullptr) return;
  const uint32_t high = platform_.bus.HVIO_fpgaRdUint16(reg::engineCaptureHigh(channel));
  ring->slots[ring->position].period = high << 16 | platform_.bus.HVIO_fpgaRdUint16(reg::engineCaptureLow(channel));
  if (++ring->position >= ring->n) ring->position = 0;

  // The groups change their size at two places of the ring.
  if (ring->remainder != 0 && (ring->position == ring->remainder || ring->position == 0)) {
    UpdateTPUCount(static_cast<uint16_t>(ring->slots[ring->position].pulses), channel);
  }
  ring->newSample = true;
}

EngineSpeed::Freshness EngineSpeed::IsSpeedNew(int channel) {
  Channel* ring = inUse(channel);
  if (ring == nullptr) return Freshness::NothingNew;

  const platform::InterruptLock lock(platform_.os);
  // Two limits apply: the fixed timeout, and twice the last interval plus two. After an interval
  // of 3, eight quiet calls pass and the ninth empties the ring. After a reset the interval is so
  // large that only the timeout counts.
  if (ring->calls <= ring->timeout) {
    if (ring->newSample) {
      ring->interval = ring->calls;
      ring->calls = 0;
      ring->newSample = false;
      return Freshness::Fresh;
    }
    if (++ring->calls <= 2 * (ring->interval + 1)) return Freshness::NothingNew;
  }
  ring->empty();
  return ring->newSample ? Freshness::ResetWithSample : Freshness::Reset;
}

float EngineSpeed::ReadSpeedInput(int channel) {
  Channel* ring = inUse(channel);
  if (ring == nullptr) return 0.0f;

  const platform::InterruptLock lock(platform_.os);
  if (ring->averagingCount == 1) {
    const RingSlot& last = ring->recent(0);
    return static_cast<float>(reg::kPulseClockHz / (static_cast<double>(last.period) + last.correction) * last.pulses);
  }
  // The sum is wide, so that slots with no period yet slow the speed down and never wrap it around.
  double sum = 0.0;
  for (int age = 0; age < ring->averagingCount; ++age) sum += ring->recent(age).period;
  // Avoids a division by zero.
  if (sum == 0.0) sum = kCounterRange;
  return static_cast<float>(reg::kPulseClockHz / (sum / ring->n) * ring->pulsesPerSlot);
}

void EngineSpeed::AdaptiveAlgorythmUpdate(int channel, float gain) {
  Channel* ring = inUse(channel);
  if (ring == nullptr) return;

  const platform::InterruptLock lock(platform_.os);
  double sum = 0.0;
  for (const RingSlot& slot : std::span(ring->slots).first(ring->n)) {
    // A correction needs the whole ring, since the sum stands for all its teeth.
    if (slot.period == reg::kNoPulse) return;
    sum += slot.period;
  }
  RingSlot& last = ring->recent(0);
  if (sum >= kCounterRange) {
    last.correction = 0;
    return;
  }
  // The error is the slot's fair share of the ring less its measured period. For four single-pulse
  // slots of 1000, 1000, 1000 and 1040 the share is 1010 and the error -30; with a gain of 0.5 the
  // correction goes from 0 to -15, then to -22.
  const double error = last.pulses * sum / ring->totalPulses - last.period;
  last.correction = saturate(last.correction - std::trunc(double{gain} * (last.correction - error)));
}

float EngineSpeed::ReadRawSpeed(int channel) {
  if (!isChannel(channel)) return 0.0f;
  // A period of 0 would give infinity, which becomes 0 here.
  return finiteOrZero(
      static_cast<float>(reg::kPulseClockHz / platform_.bus.HVIO_fpgaRdUint32(reg::enginePeriod(channel))));
}

void EngineSpeed::ReadOpenWireIn(int channel) {
  if (isChannel(channel)) OpenWireRawData[channel] = platform_.bus.HVIO_fpgaRdUint32(reg::engineProbeMonitor(channel));
}

EngineSpeed::OpenWireCheck EngineSpeed::CheckOpenWire(bool wasOpen, bool suppress, ProbeType type, int channel) {
  if (!isChannel(channel)) return {};
  if (type != LastProbeType[channel]) selectProbeType(platform_.bus, channel, type);
  LastProbeType[channel] = type;
  // Other probe types report no open wire and 0 V, which also ends an earlier report.
  if (type != ProbeType::MagneticPickup) return {};

  // Shifting up and back down spreads the sign of the 24-bit word: 0xFFFFFF becomes -1.
  const int32_t raw = static_cast<int32_t>(OpenWireRawData[channel] << kMonitorUnusedBits) >> kMonitorUnusedBits;
  const int32_t counts = (raw + kMonitorBias) / kMonitorDivisor;
  // A raw 0 gives 61440 counts, or 2.5 V, and so 0 V after the subtraction.
  const float volts = static_cast<float>(counts) * kMonitorVoltsPerCount - kMonitorZeroVolts;
  return {.open = !suppress && (wasOpen || volts > kOpenWireVolts), .volts = volts};
}

}  // namespace kest::drivers
