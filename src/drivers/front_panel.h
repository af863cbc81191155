// The keypad, the backlight, the LEDs and the USB port's enable.
#pragma once

#include "drivers/keys.h"
#include "platform/platform.h"

namespace kest::drivers {

class FrontPanel {
 public:
  // Ports of the LED expander.
  static constexpr int kAlarmLed = 8;
  static constexpr int kTrippedLed = 9;

  explicit FrontPanel(platform::Platform& platform) : platform_(platform) {}

  KeyStates ReadKeypad();
  void InitKeypad(int32_t ticks) { AutoRepeatTicks = ticks; }

  void InitKestBackLight();
  void SetKestDisplayBrightness(int percent);
  bool GetBacklightFault();
  // Turns the backlight fully on, the heaviest load that the supplies see.
  void InitKestPSMon();

  void SetKestGPIOExpLeds(int port, bool on);
  void Kest_application_stop_tasks() { SetKestGPIOExpLeds(kAlarmLed, false); }
  void DriveKestGreenLED(bool on) { platform_.board.HVRunLed(on); }
  void DriveKestRedLED(bool on) { platform_.board.HVFaultLed(on); }

  // LEDs 1 to 15.
  bool ReadKestDBugLED(int led);
  void DriveKestDBugLED(int led, bool on);
  void ToggleKestDBugLED(int led) { DriveKestDBugLED(led, !ReadKestDBugLED(led)); }
  void UseAllTPs(bool on);

  void SetUSBEnable(bool on);

  int32_t AutoRepeatTicks = 10;

 private:
  platform::Platform& platform_;
};

}  // namespace kest::drivers
