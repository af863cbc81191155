// A row of the device table as a slave or a master uses it: frames in and out, in the wrapping that suits the device.
#pragma once

#include <cstdint>

#include "modbus/frame.h"
#include "modbus/tcp_connections.h"
#include "platform/devices.h"

namespace kest::modbus {

enum class Role { Slave, Master };
enum class Transport { Ascii, Rtu, Udp, Tcp };

// The value of a mode setting, and also of the serial driver's codes for the protocol and for its 7 or 8 data bits.
inline constexpr int32_t kAsciiMode = 1;
inline constexpr int32_t kRtuMode = 2;

class Port {
 public:
  // The device must exist. The mode matters only on a serial line.
  Port(platform::Devices& devices, TcpConnections& connections, Role role, int device, int32_t mode);

  int device() const { return device_; }
  Transport transport() const { return transport_; }
  bool isSerial() const { return transport_ == Transport::Ascii || transport_ == Transport::Rtu; }
  int32_t serialMode() const { return transport_ == Transport::Rtu ? kRtuMode : kAsciiMode; }
  FrameLimits limits() const;

  bool hasFault() const;
  bool belongsToOtherCpu() const;
  void control(platform::DevControlCode code, int32_t value = 0) { devices_.HVIO_devControl(device_, code, value); }

  // Waits for one frame. Every outcome is in the frame's status.
  void modread(ModbusFrame& frame);
  // A failed send is not noticed: the peer times out.
  void modwrite(const ModbusFrame& frame);

 private:
  void serial_modread(ModbusFrame& frame);
  void udp_modread(ModbusFrame& frame);

  platform::Devices& devices_;
  TcpConnections& connections_;
  Role role_;
  int device_;
  Transport transport_;
};

}  // namespace kest::modbus
