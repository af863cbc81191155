#include "drivers/interrupts.h"

#include "drivers/register_bits.h"

namespace kest::drivers {
namespace {

constexpr uint16_t kAllCauses = 0xFFFF;
constexpr int kCounters = 2;
constexpr int kMisfireChannels = 2;
constexpr int kCountsPerUs = 2;

constexpr uint16_t bitOf(Cause cause) { return reg::bit(static_cast<int>(cause)); }

}  // namespace

void Interrupts::connect(Cause cause, Action action) {
  const platform::InterruptLock lock(platform_.os);
  actions_[static_cast<size_t>(cause)].swap(action);
}

// A cause that arrives after the register was read is left for the next interrupt.
void Interrupts::CpuIntrHandler() {
  ++CpuIntrCount.total;
  const uint16_t pending = platform_.bus.HVIO_fpgaRdUint16(reg::kInterruptCause);
  for (int k = 0; k < kCauseCount; ++k) {
    if ((pending & reg::bit(k)) != 0) serve(static_cast<Cause>(k));
  }
}

void Interrupts::serve(Cause cause) {
  const auto index = static_cast<size_t>(cause);
  ++CpuIntrCount.byCause[index];
  if (actions_[index]) actions_[index]();
  platform_.bus.HVIO_fpgaWrUint16(reg::kInterruptAcknowledge, bitOf(cause));

  // These two are only reported: what follows is up to the hardware.
  if (cause == Cause::WatchdogTimeout) {
    platform_.events.SendAppEvent(platform::AppEventCode::Information, "External Watchdog Timeout!");
  } else if (cause == Cause::PowerFail) {
    platform_.events.SendAppEvent(platform::AppEventCode::Information, "Power Failed!");
  }
}

void Interrupts::CpuIntrHandlerInit() {
  platform_.bus.HVIO_fpgaWrUint16(reg::kInterruptMask, 0);
  platform_.bus.HVIO_fpgaWrUint16(reg::kInterruptAcknowledge, kAllCauses);
  setEnabled(Cause::WatchdogTimeout, true);
  setBits(platform_.bus, reg::kInterruptEnable, reg::kInterruptsOn, true);
}

void Interrupts::DisableInterrupts() {
  platform_.bus.HVIO_fpgaWrUint16(reg::kInterruptEnable, 0);
  platform_.bus.HVIO_fpgaWrUint16(reg::kInterruptAcknowledge, kAllCauses);
  platform_.bus.HVIO_fpgaWrUint16(reg::kInterruptMask, 0);
}

void Interrupts::setEnabled(Cause cause, bool enabled) {
  setBits(platform_.bus, reg::kInterruptMask, bitOf(cause), enabled);
}

void Interrupts::retrigger() {
  platform_.bus.HVIO_fpgaWrUint16(reg::kInterruptEnable, 0);
  platform_.bus.HVIO_fpgaWrUint16(reg::kInterruptEnable, reg::kInterruptsOn);
}

void Interrupts::setMisfireEnabled(int channel, bool enabled) {
  if (isBelow(channel, kMisfireChannels)) setEnabled(causeOf(Cause::Misfire0, channel), enabled);
}

void Interrupts::EnableCounterIntr(int counter, int periodUs) {
  const int index = counter - 1;
  if (!isBelow(index, kCounters)) return;
  platform_.bus.HVIO_fpgaWrUint16(reg::counterCount(index), 0);
  platform_.bus.HVIO_fpgaWrUint16(reg::counterPeriod(index), static_cast<uint16_t>(kCountsPerUs * periodUs));
  platform_.bus.HVIO_fpgaWrUint16(reg::counterControl(index), reg::kCounterInterrupting);
  setEnabled(causeOf(Cause::Counter1, index), true);
}

void Interrupts::DisableCounterIntr(int counter) {
  const int index = counter - 1;
  if (!isBelow(index, kCounters)) return;
  setEnabled(causeOf(Cause::Counter1, index), false);
  platform_.bus.HVIO_fpgaWrUint16(reg::counterControl(index), reg::kCounterStopped);
}

}  // namespace kest::drivers
