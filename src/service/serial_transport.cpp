#include "service/serial_transport.h"

#include <algorithm>
#include <new>

namespace kest::service {
namespace {

using platform::DevControlCode;

// Resource errors.
constexpr int32_t kSessionLayer = 2200;
constexpr int32_t kLinkLayer = 2201;
constexpr int32_t kNoMemory = 1;
constexpr int32_t kNoFreeEntry = 2;
constexpr int32_t kAlreadyOpen = 4;
constexpr int32_t kBadNodeAddress = 7;

constexpr int32_t kBinaryProtocol = 2;

}  // namespace

bool SerialTransport::CorvalinAllocSerialPorts(size_t count) {
  if (count == 0) return true;
  QKSerialPorts.reset(new (std::nothrow) QkSerialPortEntry[count]);
  if (!QKSerialPorts) {
    context_.platform.exceptions.ExceptionResError(kSessionLayer, kNoMemory);
    context_.platform.library.logMsg("CorvalinAllocSerialPorts: QKSerialPorts not init! \n");
    return false;
  }
  numSerialQKPorts = count;
  for (QkSerialPortEntry& entry : entries()) context_.sessions.enrol(entry.session);
  return true;
}

void SerialTransport::freeSerialPorts() {
  for (QkSerialPortEntry& entry : entries()) context_.sessions.withdraw(entry.session);
  numSerialQKPorts = 0;
  QKSerialPorts.reset();
}

bool SerialTransport::CorvalinInitSerialPort(const SerialPortRecord& port, uint16_t nodeAddress) {
  platform::ExceptionReport& exceptions = context_.platform.exceptions;
  const auto all = entries();
  const auto entry = std::ranges::find_if(all, [](const auto& candidate) { return !candidate.session.isOpen(); });
  if (entry == all.end()) {
    exceptions.ExceptionResError(kSessionLayer, kNoFreeEntry);
    return false;
  }
  if (nodeAddress > kHighestNodeAddress) {
    exceptions.ExceptionResError(kLinkLayer, kBadNodeAddress);
    return false;
  }

  if (entry->link) {
    exceptions.ExceptionResError(kSessionLayer, kAlreadyOpen);
  } else {
    entry->link.emplace(requests_, entry->session, entry->line, static_cast<uint8_t>(nodeAddress));
  }
  entry->port = &port;
  refresh(*entry);
  return true;
}

void SerialTransport::serialQkSlave() {
  for (QkSerialPortEntry& entry : entries()) {
    if (entry.port != nullptr) refresh(entry);
  }
  for (QkSerialPortEntry& entry : entries()) {
    if (entry.session.isOpen()) entry.link->serve();
  }
}

// Follows the port record, whose owner may have closed the device or opened another.
void SerialTransport::refresh(QkSerialPortEntry& entry) {
  if (entry.port->device == entry.line.device()) return;
  if (entry.port->device == 0) {
    entry.line.detach();
    context_.sessions.close(entry.session);
  } else {
    entry.line.attach(context_.platform.devices, entry.port->device);
    context_.sessions.open(entry.session);
  }
}

void SerialTransport::DeviceLine::attach(platform::Devices& devices, int device) {
  devices_ = &devices;
  device_ = device;
  devices.HVIO_devControl(device, DevControlCode::Protocol, kBinaryProtocol);
  // With that protocol the driver passes only frames that begin with its station address.
  devices.HVIO_devControl(device, DevControlCode::StationAddress, SOH);
  devices.HVIO_devControl(device, DevControlCode::Flush);
}

std::optional<uint8_t> SerialTransport::DeviceLine::SciGetc() {
  if (devices_->HVIO_devControl(device_, DevControlCode::BytesWaiting) <= 0) return std::nullopt;
  const platform::DeviceResult byte = devices_->HVIO_devGetc(device_);
  return byte < 0 ? std::nullopt : std::optional(static_cast<uint8_t>(byte));
}

// The buffer holds the longest frame, so there is always room.
bool SerialTransport::DeviceLine::SciPutc(uint8_t byte) {
  if (curIndex < szBuffer.size()) szBuffer[curIndex++] = byte;
  return true;
}

void SerialTransport::DeviceLine::FlushMessage() {
  if (curIndex > 0) devices_->HVIO_devWrite(device_, std::span(szBuffer).first(std::exchange(curIndex, 0)));
}

}  // namespace kest::service
