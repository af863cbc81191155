#include "drivers/front_panel.h"

#include <algorithm>

#include "drivers/register_bits.h"

namespace kest::drivers {
namespace {

constexpr uint16_t kBacklightPeriod = 6400;
constexpr int kFullPercent = 100;
constexpr int kDebugLeds = 15;
constexpr int kExpanderPortShift = 8;
constexpr int kUsbPin = 14;

}  // namespace

KeyStates FrontPanel::ReadKeypad() {
  std::array<uint16_t, reg::kKeypadWords> words;
  for (int k = 0; k < reg::kKeypadWords; ++k) words[k] = platform_.bus.HVIO_fpgaRdUint16(reg::keypad(k));

  KeyStates pressed;
  std::ranges::transform(kKeys, pressed.begin(),
                         [&](const Key& key) { return (words[key.word] & reg::bit(key.bit)) != 0; });
  return pressed;
}

void FrontPanel::InitKestBackLight() { initPwm(platform_.bus, reg::kBacklight, kBacklightPeriod); }

void FrontPanel::SetKestDisplayBrightness(int percent) {
  const int duty = std::clamp(percent, 0, kFullPercent) * kBacklightPeriod / kFullPercent;
  platform_.bus.HVIO_fpgaWrUint16(reg::kBacklight, static_cast<uint16_t>(duty));
}

bool FrontPanel::GetBacklightFault() { return anyBit(platform_.bus, reg::kBoardStatus, reg::kBacklightFault); }

void FrontPanel::InitKestPSMon() { SetKestDisplayBrightness(kFullPercent); }

// A port lights its LED by going low. After a failed write the LED is in doubt until the next one.
void FrontPanel::SetKestGPIOExpLeds(int port, bool on) {
  const auto word = static_cast<uint16_t>(port << kExpanderPortShift | (on ? 0 : 1));
  if (!platform_.board.MAX7317_Write(word)) platform_.library.logMsg("Port expander SPI error\n");
}

bool FrontPanel::ReadKestDBugLED(int led) {
  return isBelow(led - 1, kDebugLeds) && anyBit(platform_.bus, reg::kDebugLeds, reg::bit(led - 1));
}

void FrontPanel::DriveKestDBugLED(int led, bool on) {
  if (isBelow(led - 1, kDebugLeds)) setBits(platform_.bus, reg::kDebugLeds, reg::bit(led - 1), on);
}

void FrontPanel::UseAllTPs(bool on) { setBits(platform_.bus, reg::kDebugLeds, reg::kAllTestPoints, on); }

void FrontPanel::SetUSBEnable(bool on) { platform_.board.sysGpioValSet(kUsbPin, on); }

}  // namespace kest::drivers
