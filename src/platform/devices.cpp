/*
 * Builds one driver for each row of the device table and routes each numbered call to it. The
 * constructor picks the driver by the row's type, init_devs then initialises the drivers, and
 * DeleteDevs undoes that for the rows of this CPU. The calls in between check the number and hand
 * over to the driver, whose result comes back unchanged.
 */
#include "platform/devices.h"

#include "platform/row_driver.h"
#include "platform/serial_driver.h"
#include "platform/socket_drivers.h"

namespace kest::platform {
namespace {

// A row must stand at the position that equals its number, because drivers are built by position
// but looked up by number.
constexpr std::array<DeviceTableEntry, ndevs> kRows{{
    {kNullDevice, DeviceType::Null},
    {kComm1Device, DeviceType::Serial, kFirstCpuSlot},
    {kTcp1Device, DeviceType::TcpConnection, kFirstCpuSlot},
    {kTcpListenerDevice, DeviceType::TcpListener, kFirstCpuSlot},
    {.number = kUdp5001Device, .type = DeviceType::Udp, .cpu = kFirstCpuSlot, .port = 5001},
    {kTcp2Device, DeviceType::TcpConnection, kFirstCpuSlot},
    {.number = kUdp5002Device, .type = DeviceType::Udp, .cpu = kFirstCpuSlot, .port = 5002},
    {.number = kSimulatorDevice, .type = DeviceType::Udp, .cpu = kFirstCpuSlot, .port = 5005},
    {kSynchroniserDevice, DeviceType::TcpConnection, kFirstCpuSlot},
}};

}  // namespace

Devices::Devices(const Target& target, Os& os, AppEvents& events, Network& network, Bus& bus) : devtab(kRows) {
  for (size_t k = 0; k < devtab.size(); ++k) {
    DeviceTableEntry& row = devtab[k];
    // The spares let a driver write through these pointers before the application supplies its own
    // values. They belong to this object, so the pointers must not outlive it. Rows of the other
    // types keep a null pointer.
    if (row.type == DeviceType::Serial || row.type == DeviceType::TcpConnection) row.status = &spareStatus_[k];
    if (row.type != DeviceType::Null && row.type != DeviceType::TcpListener) row.fault = &spareFault_[k];

    if (row.type == DeviceType::Null) {
      drivers_[k] = std::make_unique<RowDriver>(*this, row, os);
    } else if (row.type == DeviceType::Serial) {
      drivers_[k] = std::make_unique<SerialDriver>(*this, row, os, target, bus);
    } else if (row.type == DeviceType::Udp) {
      // The driver is chosen once, here. A later change to the type in devtab does not replace it.
      drivers_[k] = std::make_unique<UdpDriver>(*this, row, os, events, target.sockets, network);
    } else {
      // Takes both the connection rows and the listener row.
      drivers_[k] = std::make_unique<TcpDriver>(*this, row, os, events, target.sockets, network);
    }
  }
}

void Devices::init_devs() {
  // The results are dropped, so a device that fails does not keep the later ones from being
  // initialised.
  for (int device = 0; device < ndevs; ++device) HVIO_devInit(device);
}

void Devices::DeleteDevs() {
  for (const DeviceTableEntry& row : devtab) {
    // CpuSlot must still hold the value it had at initialisation, or the wrong rows are skipped.
    // The null device has slot 0 and is passed over for either CPU slot.
    if (row.cpu == CpuSlot) driver(row.number).kill();
  }
}

// The check must come first, here and in the calls below, since driver() indexes the array
// unchecked.
DeviceResult Devices::HVIO_devInit(int device) { return exists(device) ? driver(device).init() : E_DEV_UNUSABLE; }

DeviceResult Devices::HVIO_devOpen(int device) { return exists(device) ? driver(device).open() : E_DEV_UNUSABLE; }

DeviceResult Devices::HVIO_devClose(int device) { return exists(device) ? driver(device).close() : E_DEV_UNUSABLE; }

DeviceResult Devices::HVIO_devRead(int device, std::span<uint8_t> buffer) {
  // The caller sees a bad number as an empty read, not as an error.
  return exists(device) ? driver(device).read(buffer) : 0;
}

DeviceResult Devices::HVIO_devWrite(int device, std::span<const uint8_t> data) {
  return exists(device) ? driver(device).write(data) : E_DEV_UNUSABLE;
}

DeviceResult Devices::HVIO_devGetc(int device) { return exists(device) ? driver(device).getc() : E_DEV_UNUSABLE; }

DeviceResult Devices::HVIO_devPutc(int device, int32_t character) {
  // Just the low byte goes out: 0x141 is sent as 0x41.
  return exists(device) ? driver(device).putc(static_cast<uint8_t>(character)) : E_DEV_UNUSABLE;
}

DeviceResult Devices::HVIO_devRecvfrom(int device, std::span<uint8_t> buffer, SocketAddress* sender) {
  return exists(device) ? driver(device).recv(buffer, sender) : E_DEV_UNUSABLE;
}

DeviceResult Devices::HVIO_devSendto(int device, std::span<const uint8_t> data, SocketAddress peer) {
  return exists(device) ? driver(device).send(data, peer) : E_DEV_UNUSABLE;
}

DeviceResult Devices::HVIO_devControl(int device, DevControlCode code, int32_t value, int32_t second) {
  return exists(device) ? driver(device).cntl(code, value, second) : E_DEV_UNUSABLE;
}

SockState* Devices::sockState(int device) { return exists(device) ? driver(device).sockState() : nullptr; }

}  // namespace kest::platform
