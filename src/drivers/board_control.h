// What concerns the whole board: the watchdog, the emergency stop and the output lock.
#pragma once

#include "drivers/register_bits.h"

namespace kest::drivers {

class BoardControl {
 public:
  explicit BoardControl(platform::Bus& bus) : bus_(bus) {}

  // The master tick services it.
  void WatchdogDisable();
  void WatchdogEnable();

  bool ReadKestEstop() const;
  void SetKestEstop(int32_t on);
  void ResetKestEstop(int32_t on);

  // Any code but OutputLock::kOutputsEnabled switches every output of the board off.
  void io_lock(uint16_t code);
  bool outputsLocked() const { return IoLock; }

 private:
  platform::Bus& bus_;
  bool IoLock = true;
};

}  // namespace kest::drivers
