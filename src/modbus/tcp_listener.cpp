#include "modbus/tcp_listener.h"

#include <algorithm>
#include <utility>

namespace kest::modbus {
namespace {

using platform::SocketId;
using platform::SocketOption;

// Its init opens port 502 in the firewall while account security is on.
constexpr int TCPModPort = platform::kTcpListenerDevice;
constexpr uint32_t TCP_scan_timeout = 21000;  // ms that a new connection has for its first request

constexpr int kBacklog = 5;
constexpr int32_t kRetryPauseMs = 1000;
constexpr uint32_t kAcceptPollMs = 10;
constexpr int32_t kPauseAfterStopMs = 5;

}  // namespace

void TcpListener::scan_tcp() {
  for (;;) {
    context_.awaitRunning();
    closeSockets();
    if (hasListenerRow() && listen()) {
      acceptConnections();
      context_.sleep(kPauseAfterStopMs);
    } else {
      close(listening_);
      context_.sleep(kRetryPauseMs);
    }
  }
}

void TcpListener::closeSockets() {
  close(listening_);
  for (Newcomer& newcomer : newcomers_) close(newcomer.socket);
}

bool TcpListener::listen() {
  platform::Sockets& sockets = context_.platform.sockets;
  listening_ = sockets.socket(platform::SocketKind::Stream);
  return listening_ != SocketId::None && sockets.setOption(listening_, SocketOption::NonBlocking, 1) &&
         sockets.setOption(listening_, SocketOption::NoDelay, 1) &&
         sockets.setOption(listening_, SocketOption::ReuseAddress, 1) && sockets.bind(listening_, kModbusTcpPort) &&
         sockets.listen(listening_, kBacklog);
}

void TcpListener::acceptConnections() {
  while (context_.controller.ApplicationRunning()) {
    admitWaiting();
    for (Newcomer& newcomer : newcomers_) {
      if (newcomer.socket != SocketId::None) lookAt(newcomer);
    }
    context_.sleep(kAcceptPollMs);
    pausedMs_ += kAcceptPollMs;
  }
}

// Takes every connection that waits, so that none is left in the backlog. One that the other CPU serves is closed.
void TcpListener::admitWaiting() {
  platform::Sockets& sockets = context_.platform.sockets;
  // A flood of connections must not keep the listener from its sleep.
  for (size_t taken = 0; taken < kNewcomers; ++taken) {
    SocketId accepted = sockets.accept(listening_, nullptr);
    if (accepted == SocketId::None) return;
    if (servedHere() && sockets.setOption(accepted, SocketOption::NonBlocking, 1) &&
        sockets.setOption(accepted, SocketOption::NoDelay, 1)) {
      room() = {.socket = accepted, .acceptedMs = pausedMs_};
    } else {
      close(accepted);
    }
  }
}

// When the table is full, the connection that has waited longest for its first request gives way, so that silent
// peers cannot keep a client out. One that has sent its request is waiting only for a slot, and goes last.
TcpListener::Newcomer& TcpListener::room() {
  const auto free = std::ranges::find(newcomers_, SocketId::None, &Newcomer::socket);
  if (free != newcomers_.end()) return *free;
  Newcomer& longest = *std::ranges::max_element(newcomers_, {}, [&](const Newcomer& newcomer) {
    return std::pair(newcomer.requestBytes == 0, pausedMs_ - newcomer.acceptedMs);
  });
  drop(longest);
  return longest;
}

void TcpListener::lookAt(Newcomer& newcomer) {
  if (newcomer.requestBytes == 0) {
    const platform::DeviceResult count =
        newcomer.reader.look(context_.platform.sockets, newcomer.socket, newcomer.request);
    if (count == 0 && !hasTimedOut(newcomer)) return;
    if (count <= 0) return drop(newcomer);
    newcomer.requestBytes = static_cast<size_t>(count);
  }
  const std::span<const uint8_t> request = std::span(newcomer.request).first(newcomer.requestBytes);
  if (place(newcomer.socket, request)) {
    newcomer = {};
  } else if (hasTimedOut(newcomer) || !slotIsBeingFreed(request)) {
    drop(newcomer);
  }
}

// Leaves `accepted` empty if a slot has taken the connection.
bool TcpListener::place(SocketId& accepted, std::span<const uint8_t> request) {
  for (const Slave& slave : TCPMods) {
    const int port = context_.values[slave.port];
    if (static_cast<uint8_t>(context_.values[slave.unit]) == request[kMbapSize + kAddressAt] &&
        connections_.isFree(port)) {
      connections_.handOver(port, std::exchange(accepted, SocketId::None), request);
      return true;
    }
  }
  return false;
}

// A client that closes and dials again at once finds its old slot still taken, until the slave's next read sees the
// close and frees it. The listener waits for that rather than turn the client away.
bool TcpListener::slotIsBeingFreed(std::span<const uint8_t> request) {
  return std::ranges::any_of(TCPMods, [&](const Slave& slave) {
    return static_cast<uint8_t>(context_.values[slave.unit]) == request[kMbapSize + kAddressAt] &&
           connections_.peerHasGone(context_.values[slave.port]);
  });
}

bool TcpListener::hasTimedOut(const Newcomer& newcomer) const {
  return pausedMs_ - newcomer.acceptedMs > TCP_scan_timeout;
}

void TcpListener::drop(Newcomer& newcomer) {
  close(newcomer.socket);
  newcomer = {};
}

bool TcpListener::hasListenerRow() const { return context_.platform.devices.sockState(TCPModPort) != nullptr; }

// The row names the CPU that serves Modbus TCP; on the other one a connection is closed at once.
bool TcpListener::servedHere() const {
  const platform::Devices& devices = context_.platform.devices;
  return devices.devtab[TCPModPort].cpu == devices.CpuSlot;
}

void TcpListener::close(SocketId& socket) {
  context_.platform.network.HVOS_CloseSocket(std::exchange(socket, SocketId::None));
}

}  // namespace kest::modbus
