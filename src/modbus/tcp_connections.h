// The TCP rows of the device table as connection slots: served by a slave, or dialled by a master.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "modbus/context.h"
#include "modbus/frame.h"

namespace kest::modbus {

inline constexpr uint16_t kModbusTcpPort = 502;

// A row's P_STATUS value.
enum class SlotState : int32_t {
  Serving = 6,
  Connecting = 8,
  Connected = 10,
  Free = platform::DEV_STATUS_CLOSED,
  RequestHeld = 16,  // the listener has left a new connection and its first request
};

// Sets the status that a device error stands for. False for a result that is a count.
bool HVSetModStatusValue(platform::DeviceResult result, ModbusFrame& frame);

class TcpConnections {
 public:
  explicit TcpConnections(Context context) : context_(context), devices_(context.platform.devices) {}

  // Waits about 41 s for a connection, or the row's receive time-out for the next request on one.
  void HVtcp_server_modread(int port, ModbusFrame& frame);
  void HVtcp_server_modwrite(int port, const ModbusFrame& frame);
  // Connects first if need be, for which it tries about 20 s. The read reports a failure.
  void HVtcp_client_modwrite(int port, const ModbusFrame& frame);
  void HVtcp_client_modread(int port, ModbusFrame& frame);

  // Both leave rows of other types alone. The second also spares a connection that has only just been handed over.
  void MOD_ShutdownTCPSocket(int port);
  void closeIfServing(int port);

  // For the listener. A free slot takes over the socket, and holds the request until its slave comes for it.
  bool isFree(int port);
  // A served slot whose client has closed: its slave frees it at its next read.
  bool peerHasGone(int port);
  void handOver(int port, platform::SocketId socket, std::span<const uint8_t> firstRequest);

 private:
  bool isSlot(int port);
  bool belongsToOtherCpu(int port) const { return devices_.devtab[port].cpu != devices_.CpuSlot; }
  SlotState state(int port) const { return static_cast<SlotState>(*devices_.devtab[port].status); }
  void setState(int port, SlotState state) { *devices_.devtab[port].status = static_cast<int32_t>(state); }

  void receive(int port, ModbusFrame& frame);
  void openClientSocket(int port);
  void connect(int port);

  Context context_;
  platform::Devices& devices_;
  std::array<ModbusFrame, platform::ndevs> heldRequests_{};
};

}  // namespace kest::modbus
