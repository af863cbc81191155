// The block of the front panel: keys, emergency stop and backlight.
#pragma once

#include "drivers/drivers.h"

namespace kest::field {

struct KeypadBlock {
  std::array<bool*, drivers::kKeys.size()> kestKeypad1;  // the key outputs, in the order of drivers::kKeys
  bool& ESTOP;
  float& BRIGHTNESS_OUT;  // %
  bool& DISP_BKLT_FLT;
  std::span<float> heldMs;
  int32_t& brightnessSent;
  float DELAY_TIME;    // ms for which a key's output lasts at least, so that slower readers see a tap
  int32_t brightness;  // %
};

class Keypad {
 public:
  Keypad(drivers::Drivers& drivers, platform::Board& board) : drivers_(drivers), board_(board) {}

  // The 80 ms gather.
  void gatherEstop() { estop_ = drivers_.control.ReadKestEstop(); }
  void pass(const KeypadBlock& b);

 private:
  drivers::Drivers& drivers_;
  platform::Board& board_;
  bool estop_ = false;
};

}  // namespace kest::field
