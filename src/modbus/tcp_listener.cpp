#include "modbus/tcp_listener.h"

#include <utility>

namespace kest::modbus {
namespace {

using platform::SocketId;
using platform::SocketOption;

// The row through which a first request is read. It holds the new connection until a slot takes it.
constexpr int TCPModPort = platform::kTcpListenerDevice;
constexpr int32_t TCP_scan_timeout = 21000;  // ms that a new connection has for its first request

constexpr int kBacklog = 5;
constexpr int32_t kRetryPauseMs = 1000;
constexpr int32_t kAcceptPollMs = 10;
constexpr int32_t kPauseAfterConnectionMs = 400;
constexpr int32_t kPauseAfterStopMs = 5;

}  // namespace

void TcpListener::scan_tcp() {
  for (;;) {
    context_.awaitRunning();
    closeSockets();
    platform::SockState* row = listenerRow();
    if (row != nullptr && listen()) {
      acceptConnections(row->socket);
      context_.sleep(kPauseAfterStopMs);
    } else {
      close(listening_);
      context_.sleep(kRetryPauseMs);
    }
  }
}

void TcpListener::closeSockets() {
  close(listening_);
  if (platform::SockState* row = listenerRow()) close(row->socket);
}

bool TcpListener::listen() {
  platform::Sockets& sockets = context_.platform.sockets;
  listening_ = sockets.socket(platform::SocketKind::Stream);
  return listening_ != SocketId::None && sockets.setOption(listening_, SocketOption::NonBlocking, 1) &&
         sockets.setOption(listening_, SocketOption::NoDelay, 1) &&
         sockets.setOption(listening_, SocketOption::ReuseAddress, 1) && sockets.bind(listening_, kModbusTcpPort) &&
         sockets.listen(listening_, kBacklog);
}

void TcpListener::acceptConnections(SocketId& accepted) {
  while (context_.controller.ApplicationRunning()) {
    accepted = context_.platform.sockets.accept(listening_, nullptr);
    if (accepted == SocketId::None) {
      context_.sleep(kAcceptPollMs);
      continue;
    }
    place(accepted);
    close(accepted);
    context_.sleep(kPauseAfterConnectionMs);
  }
}

// Leaves `accepted` empty if a slot has taken the connection.
void TcpListener::place(SocketId& accepted) {
  platform::Sockets& sockets = context_.platform.sockets;
  if (!sockets.setOption(accepted, SocketOption::NonBlocking, 1)) return;
  if (!sockets.setOption(accepted, SocketOption::NoDelay, 1)) return;

  platform::Devices& devices = context_.platform.devices;
  std::array<uint8_t, kFrameCapacity> request{};
  devices.HVIO_devControl(TCPModPort, platform::DevControlCode::ReceiveTimeout, TCP_scan_timeout);
  const platform::DeviceResult count = devices.HVIO_devRecvfrom(TCPModPort, request);
  if (count < 0) return;

  for (const Slave& slave : TCPMods) {
    const int port = context_.values[slave.port];
    if (static_cast<uint8_t>(context_.values[slave.unit]) == request[kMbapSize + kAddressAt] &&
        connections_.isFree(port)) {
      return connections_.handOver(port, std::exchange(accepted, SocketId::None), std::span(request).first(count));
    }
  }
}

platform::SockState* TcpListener::listenerRow() const { return context_.platform.devices.sockState(TCPModPort); }

void TcpListener::close(SocketId& socket) {
  context_.platform.network.HVOS_CloseSocket(std::exchange(socket, SocketId::None));
}

}  // namespace kest::modbus
