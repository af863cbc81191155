#include "modbus/port.h"

#include <array>

#include "modbus/framing.h"

namespace kest::modbus {
namespace {

using platform::DeviceType;

constexpr FrameLimits kFullLimits{.bits = 1888, .registers = 118};
constexpr FrameLimits kSlaveAsciiLimits{.bits = 944, .registers = 59};
constexpr FrameLimits kMasterAsciiLimits{.bits = 800, .registers = 50};
constexpr FrameLimits kMasterRtuLimits{.bits = 1600, .registers = 100};

Transport transportOf(DeviceType type, int32_t mode) {
  if (type == DeviceType::TcpConnection) return Transport::Tcp;
  if (type == DeviceType::Udp || type == DeviceType::TcpListener) return Transport::Udp;
  return mode == kRtuMode ? Transport::Rtu : Transport::Ascii;
}

}  // namespace

Port::Port(platform::Devices& devices, TcpConnections& connections, Role role, int device, int32_t mode)
    : devices_(devices),
      connections_(connections),
      role_(role),
      device_(device),
      transport_(transportOf(devices.devtab[device].type, mode)) {}

FrameLimits Port::limits() const {
  if (transport_ == Transport::Ascii) return role_ == Role::Slave ? kSlaveAsciiLimits : kMasterAsciiLimits;
  return transport_ == Transport::Rtu && role_ == Role::Master ? kMasterRtuLimits : kFullLimits;
}

bool Port::hasFault() const {
  const bool* fault = devices_.devtab[device_].fault;
  return fault != nullptr && *fault;
}

bool Port::belongsToOtherCpu() const {
  const uint8_t owner = devices_.devtab[device_].cpu;
  return owner != 0 && owner != devices_.CpuSlot;
}

void Port::modread(ModbusFrame& frame) {
  if (isSerial()) return serial_modread(frame);
  if (transport_ == Transport::Udp) return udp_modread(frame);
  if (role_ == Role::Slave) return connections_.HVtcp_server_modread(device_, frame);
  connections_.HVtcp_client_modread(device_, frame);
}

void Port::modwrite(const ModbusFrame& frame) {
  switch (transport_) {
    case Transport::Ascii: devices_.HVIO_devWrite(device_, encodeAscii(frame).view()); break;
    case Transport::Rtu: devices_.HVIO_devWrite(device_, encodeRtu(frame).view()); break;
    case Transport::Udp: devices_.HVIO_devSendto(device_, encodeRtu(frame).view(), frame.peer); break;
    case Transport::Tcp:
      if (role_ == Role::Slave) return connections_.HVtcp_server_modwrite(device_, frame);
      connections_.HVtcp_client_modwrite(device_, frame);
  }
}

// The driver finds the frame's end: a line end, or silence.
void Port::serial_modread(ModbusFrame& frame) {
  std::array<uint8_t, kSerialReadSize> wire{};
  const platform::DeviceResult count = devices_.HVIO_devRead(device_, wire);
  if (HVSetModStatusValue(count, frame)) return;
  const auto decode = transport_ == Transport::Rtu ? decodeRtu : decodeAscii;
  decode(std::span(wire).first(count), frame);
}

void Port::udp_modread(ModbusFrame& frame) {
  std::array<uint8_t, kDatagramReadSize> wire{};
  const platform::DeviceResult count = devices_.HVIO_devRecvfrom(device_, wire, &frame.peer);
  if (!HVSetModStatusValue(count, frame)) decodeRtu(std::span(wire).first(count), frame);
}

}  // namespace kest::modbus
