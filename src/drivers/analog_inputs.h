// The eight 4-20 mA inputs, and the monitor of the chassis's supply rails.
#pragma once

#include <optional>

#include "platform/platform.h"

namespace kest::drivers {

inline constexpr int kAnalogInputs = 8;
inline constexpr int kSupplyRails = 8;

// The converter's line: mA = counts × slope + middle.
inline constexpr float kAnalogInSlope = 4.16127e-4f;
inline constexpr float kAnalogInMiddleMa = 12.495655f;

class AnalogInputs {
 public:
  static constexpr int kLoopPowered = 2;

  explicit AnalogInputs(platform::Platform& platform) : platform_(platform) {}

  // Programs the converter and starts it.
  void InitKestAnalogInsFpga(uint16_t dataRate);
  // Restarts the sequencer.
  void GetDataRate();
  void ResetFpgaAdcSpi();

  // In mA, uncalibrated. `fault` tells of a channel that does not exist.
  float ReadKestAnalogIn(int channel, bool& fault);
  // Any mode but kLoopPowered switches the loop's supply off.
  void SetKestAnalogInsLoopPower(int channel, int mode);
  bool GetFpgaAdcFault();

  // A rail in volts: 1.2, 1.4, 1.8, 3.3, 5, 15, -15 and 24 V. Each transfer addresses the next rail and brings the one
  // addressed before, so read them all, in order. Nothing when the transfer fails, or the one before it did.
  std::optional<float> ReadKestPSMon(int channel);

 private:
  void program(uint16_t command, uint16_t data, const char* complaint);

  platform::Platform& platform_;
  bool railAddressed_ = true;
  float last3V3_ = 0.0f;  // the divider of the negative rail hangs on this one
};

}  // namespace kest::drivers
