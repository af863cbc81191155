/*
 * Carries out each board-wide command by setting or clearing bits in a register, and reads the
 * emergency stop from the status register; only the output lock is also remembered in memory.
 */
#include "drivers/board_control.h"

#include "platform/output_lock.h"

namespace kest::drivers {

void BoardControl::WatchdogDisable() { setBits(bus_, reg::kWatchdogControl, reg::kWatchdogEnabled, false); }

// Passing through the disabled state gives the watchdog a full period.
void BoardControl::WatchdogEnable() {
  WatchdogDisable();
  setBits(bus_, reg::kWatchdogControl, reg::kWatchdogEnabled, true);
}

bool BoardControl::ReadKestEstop() const { return anyBit(bus_, reg::kBoardStatus, reg::kEstopInput); }

void BoardControl::SetKestEstop(int32_t on) { setBits(bus_, reg::kBoardControl, reg::kEstopOutput, isOn(on)); }

void BoardControl::ResetKestEstop(int32_t on) { setBits(bus_, reg::kBoardControl, reg::kEstopReset, isOn(on)); }

void BoardControl::io_lock(uint16_t code) {
  // Just one code unlocks, so an unexpected value leaves the outputs off.
  IoLock = code != platform::OutputLock::kOutputsEnabled;
  setBits(bus_, reg::kBoardControl, reg::kOutputsEnabled, !IoLock);
}

}  // namespace kest::drivers
