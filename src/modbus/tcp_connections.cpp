#include "modbus/tcp_connections.h"

#include <utility>

#include "modbus/framing.h"

namespace kest::modbus {
namespace {

using platform::SocketId;
using platform::SocketOption;

constexpr int kServerLooks = 201;
constexpr int32_t kFreeSlotPauseMs = 200;
constexpr int32_t kLookPauseMs = 5;
constexpr int32_t kOtherCpuPauseMs = 200;

constexpr int kConnectCalls = 202;
constexpr int32_t kConnectPauseMs = 100;

}  // namespace

bool HVSetModStatusValue(platform::DeviceResult result, ModbusFrame& frame) {
  if (result >= 0) return false;
  frame.status = result == platform::E_DEV_TIMEOUT     ? ModbusLinkStatus::NoFrame
                 : result == platform::E_DEV_OTHER_CPU ? ModbusLinkStatus::OtherCpu
                                                       : ModbusLinkStatus::PortUnusable;
  return true;
}

void TcpConnections::HVtcp_server_modread(int port, ModbusFrame& frame) {
  for (int look = 0; look < kServerLooks; ++look) {
    if (belongsToOtherCpu(port)) {
      MOD_ShutdownTCPSocket(port);
      context_.sleep(kOtherCpuPauseMs);
      frame.status = ModbusLinkStatus::OtherCpu;
      return;
    }
    switch (state(port)) {
      case SlotState::Free: context_.sleep(kFreeSlotPauseMs); break;
      case SlotState::RequestHeld:
        frame = heldRequests_[port];
        setState(port, SlotState::Serving);
        return;
      case SlotState::Serving:
        receive(port, frame);
        if (frame.status != ModbusLinkStatus::Good) MOD_ShutdownTCPSocket(port);
        return;
      default: MOD_ShutdownTCPSocket(port);
    }
    context_.sleep(kLookPauseMs);
  }
  frame.status = ModbusLinkStatus::NoFrame;
}

void TcpConnections::HVtcp_server_modwrite(int port, const ModbusFrame& frame) {
  devices_.HVIO_devSendto(port, encodeTcp(frame).view());
}

void TcpConnections::HVtcp_client_modwrite(int port, const ModbusFrame& frame) {
  if (!isSlot(port)) return;
  if (belongsToOtherCpu(port)) return MOD_ShutdownTCPSocket(port);

  if (state(port) == SlotState::Free) openClientSocket(port);
  if (state(port) == SlotState::Connecting) connect(port);
  // A master's request never gets a header, so its transaction identifier is always 0.
  if (state(port) == SlotState::Connected) devices_.HVIO_devSendto(port, encodeTcp(frame).view());
}

void TcpConnections::HVtcp_client_modread(int port, ModbusFrame& frame) {
  if (belongsToOtherCpu(port)) {
    MOD_ShutdownTCPSocket(port);
    frame.status = ModbusLinkStatus::OtherCpu;
  } else if (!isSlot(port) || devices_.sockState(port)->socket == SocketId::None) {
    frame.status = ModbusLinkStatus::NoFrame;
  } else {
    receive(port, frame);
  }
}

void TcpConnections::MOD_ShutdownTCPSocket(int port) {
  if (!isSlot(port)) return;
  context_.platform.network.HVOS_CloseSocket(std::exchange(devices_.sockState(port)->socket, SocketId::None));
  setState(port, SlotState::Free);
}

void TcpConnections::closeIfServing(int port) {
  if (isSlot(port) && state(port) == SlotState::Serving) MOD_ShutdownTCPSocket(port);
}

bool TcpConnections::isFree(int port) { return isSlot(port) && state(port) == SlotState::Free; }

bool TcpConnections::peerHasGone(int port) {
  if (!isSlot(port) || (state(port) != SlotState::Serving && state(port) != SlotState::RequestHeld)) return false;
  const SocketId socket = devices_.sockState(port)->socket;
  return socket != SocketId::None && context_.platform.sockets.peerClosed(socket);
}

void TcpConnections::handOver(int port, SocketId socket, std::span<const uint8_t> firstRequest) {
  const SocketId stale = std::exchange(devices_.sockState(port)->socket, socket);
  decodeTcp(firstRequest, heldRequests_[port]);
  setState(port, SlotState::RequestHeld);
  context_.platform.network.HVOS_CloseSocket(stale);
}

bool TcpConnections::isSlot(int port) {
  return platform::Devices::exists(port) && devices_.devtab[port].type == platform::DeviceType::TcpConnection &&
         devices_.sockState(port) != nullptr;
}

void TcpConnections::receive(int port, ModbusFrame& frame) {
  std::array<uint8_t, kFrameCapacity> wire{};
  const platform::DeviceResult count = devices_.HVIO_devRecvfrom(port, wire, &frame.peer);
  if (!HVSetModStatusValue(count, frame)) decodeTcp(std::span(wire).first(count), frame);
}

void TcpConnections::openClientSocket(int port) {
  MOD_ShutdownTCPSocket(port);
  platform::Sockets& sockets = context_.platform.sockets;
  SocketId& socket = devices_.sockState(port)->socket;
  socket = sockets.socket(platform::SocketKind::Stream);
  if (socket != SocketId::None && sockets.setOption(socket, SocketOption::NonBlocking, 1) &&
      sockets.setOption(socket, SocketOption::NoDelay, 1) && sockets.setOption(socket, SocketOption::ReuseAddress, 1)) {
    setState(port, SlotState::Connecting);
  } else {
    MOD_ShutdownTCPSocket(port);
  }
}

void TcpConnections::connect(int port) {
  const platform::SocketAddress peer{devices_.PentEthPortIP[port], kModbusTcpPort};
  for (int call = 0; call < kConnectCalls; ++call) {
    if (call > 0) context_.sleep(kConnectPauseMs);
    if (context_.platform.sockets.connect(devices_.sockState(port)->socket, peer) == platform::SocketStatus::Ok) {
      return setState(port, SlotState::Connected);
    }
  }
  MOD_ShutdownTCPSocket(port);
}

}  // namespace kest::modbus
