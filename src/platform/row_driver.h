// What the drivers of the device table have in common.
#pragma once

#include <cstdint>

#include "platform/device.h"
#include "platform/devices.h"
#include "platform/os.h"

namespace kest::platform {

// Serves one row. With no operation overridden, it is the null device.
class RowDriver : public DeviceDriver {
 public:
  RowDriver(Devices& devices, DeviceTableEntry& row, Os& os) : devices_(devices), row_(row), os_(os) {}

  DeviceResult init() override { return xionull_VxCpu(); }
  DeviceResult open() override { return xionull_VxCpu(); }
  DeviceResult close() override { return xionull_VxCpu(); }
  DeviceResult read(std::span<uint8_t>) override { return xionull_VxCpu(); }
  DeviceResult write(std::span<const uint8_t>) override { return xionull_VxCpu(); }
  DeviceResult getc() override { return xionull_VxCpu(); }
  DeviceResult putc(uint8_t) override { return xionull_VxCpu(); }
  DeviceResult recv(std::span<uint8_t>, SocketAddress*) override { return xionullblock_VxCpu(); }
  DeviceResult send(std::span<const uint8_t>, SocketAddress) override { return xionull_VxCpu(); }
  DeviceResult cntl(DevControlCode, int32_t, int32_t) override { return xionull_VxCpu(); }
  void kill() override {}

 protected:
  bool owned() const { return row_.cpu == devices_.CpuSlot; }
  // The sleep keeps a reader that tries again from spinning.
  DeviceResult otherCpu();
  // Sets the row's fault value.
  DeviceResult initFailed();
  // Sends the bytes of a display's control code. Does nothing for any other code.
  void controlDisplay(DevControlCode code, int32_t value, int32_t second);

  Devices& devices_;
  DeviceTableEntry& row_;
  Os& os_;

 private:
  DeviceResult xionull_VxCpu();
  DeviceResult xionullblock_VxCpu();
};

}  // namespace kest::platform
