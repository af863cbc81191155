// Hands the settings of COMM1 to its driver.
#pragma once

#include <array>

#include "platform/platform.h"
#include "values/value_memory.h"

namespace kest::module {

// The fields of a serial port's block.
struct SerialPortValues {
  static constexpr size_t kSettingCount = 10;

  Handle<bool> P_FLUSH;
  // Baud, data bits, stop bits, parity, receive mode, flow control, echo, end of line, carriage return, line driver.
  std::array<Handle<int32_t>, kSettingCount> settings;
};

class SerialSettings {
 public:
  SerialSettings(platform::Platform& platform, const ValueMemory& values, const SerialPortValues& port)
      : platform_(platform), values_(values), port_(port) {}

  // Applies all of them, and selects ASCII lines.
  void sio_control();
  // Applies the first that differs from what this function last applied, which at first is every one.
  void CheckTTYControlPrams();

 private:
  void apply(size_t setting);

  platform::Platform& platform_;
  const ValueMemory& values_;
  SerialPortValues port_;
  bool flushed_ = false;
  std::array<int32_t, SerialPortValues::kSettingCount> applied_{};
};

}  // namespace kest::module
