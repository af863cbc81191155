#include "module/serial_settings.h"

#include <utility>

namespace kest::module {
namespace {

using Code = platform::DevControlCode;
using platform::kComm1Device;

constexpr std::array<Code, SerialPortValues::kSettingCount> kCodes{
    Code::Baud, Code::DataBits, Code::StopBits,  Code::Parity,         Code::Mode,
    Code::Flow, Code::Echo,     Code::EndOfLine, Code::CarriageReturn, Code::LineDriver};
constexpr int32_t kAsciiLines = 1;
constexpr uint32_t kSettleMs = 100;

}  // namespace

void SerialSettings::sio_control() {
  platform_.os.HVOS_SleepMillisec(kSettleMs);
  for (size_t setting = 0; setting < kCodes.size(); ++setting) apply(setting);
  platform_.devices.HVIO_devControl(kComm1Device, Code::Protocol, kAsciiLines);
}

void SerialSettings::CheckTTYControlPrams() {
  if (const bool flush = values_[port_.P_FLUSH]; flush != std::exchange(flushed_, flush)) {
    if (flush) platform_.devices.HVIO_devControl(kComm1Device, Code::Flush);
    return;
  }
  for (size_t setting = 0; setting < kCodes.size(); ++setting) {
    const int32_t value = values_[port_.settings[setting]];
    if (value != std::exchange(applied_[setting], value)) return apply(setting);
  }
}

void SerialSettings::apply(size_t setting) {
  platform_.devices.HVIO_devControl(kComm1Device, kCodes[setting], values_[port_.settings[setting]]);
}

}  // namespace kest::module
