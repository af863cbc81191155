// The device table: the serial port, the TCP connections and the UDP ports, each reached by its number.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/app_events.h"
#include "platform/bus.h"
#include "platform/device.h"
#include "platform/network.h"
#include "platform/os.h"
#include "platform/target/target.h"
#include "platform/text_bytes.h"

namespace kest::platform {

inline constexpr int kNullDevice = 0;
inline constexpr int kComm1Device = 1;
inline constexpr int kTcp1Device = 2;
inline constexpr int kTcpListenerDevice = 3;
inline constexpr int kUdp5001Device = 4;
inline constexpr int kTcp2Device = 5;
inline constexpr int kUdp5002Device = 6;
inline constexpr int kSimulatorDevice = 7;
inline constexpr int kSynchroniserDevice = 8;
inline constexpr int ndevs = 9;

class Devices {
 public:
  Devices(const Target& target, Os& os, AppEvents& events, Network& network, Bus& bus);
  Devices(const Devices&) = delete;
  Devices& operator=(const Devices&) = delete;

  void init_devs();
  void DeleteDevs();

  // A number outside the table gives E_DEV_UNUSABLE, but 0 from HVIO_devRead.
  DeviceResult HVIO_devInit(int device);
  // These two take and give the device's mutex. Closing a TCP device closes its socket.
  DeviceResult HVIO_devOpen(int device);
  DeviceResult HVIO_devClose(int device);
  DeviceResult HVIO_devRead(int device, std::span<uint8_t> buffer);
  DeviceResult HVIO_devWrite(int device, std::span<const uint8_t> data);
  DeviceResult HVIO_devGetc(int device);
  DeviceResult HVIO_devPutc(int device, int32_t character);
  // One datagram, or one Modbus/TCP frame.
  DeviceResult HVIO_devRecvfrom(int device, std::span<uint8_t> buffer, SocketAddress* sender = nullptr);
  DeviceResult HVIO_devSendto(int device, std::span<const uint8_t> data, SocketAddress peer = {});
  DeviceResult HVIO_devControl(int device, DevControlCode code, int32_t value = 0, int32_t second = 0);

  DeviceResult HVIO_devPuts(int device, std::string_view text) { return HVIO_devWrite(device, bytesOf(text)); }
  // Gives the number of characters.
  template <class... Arguments>
  size_t HVIO_devPrintf(int device, std::string_view format, const Arguments&... arguments) {
    const FormattedText text = HVIO_sprintf(format, arguments...);
    HVIO_devPuts(device, text);
    return text.size();
  }

  static constexpr bool exists(int device) { return device >= 0 && device < ndevs; }
  // Null unless it is a socket device that has been initialised.
  SockState* sockState(int device);

  // Before init_devs, point the rows' status and fault at the application's values. Until then they point at spares.
  std::array<DeviceTableEntry, ndevs> devtab;
  // The configured peer of each socket device.
  std::array<uint32_t, ndevs> PentEthPortIP{};
  std::array<uint16_t, ndevs> PentEthPortNum{};
  // The drivers serve only the rows of this CPU.
  uint8_t CpuSlot = kFirstCpuSlot;
  // Serial writes that did not take all their bytes.
  uint32_t ttyWriteError = 0;

 private:
  DeviceDriver& driver(int device) { return *drivers_[static_cast<size_t>(device)]; }

  std::array<int32_t, ndevs> spareStatus_{};
  std::array<bool, ndevs> spareFault_{};
  std::array<std::unique_ptr<DeviceDriver>, ndevs> drivers_;
};

}  // namespace kest::platform
