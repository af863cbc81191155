#include "service/tcp_transport.h"

#include <algorithm>

namespace kest::service {
namespace {

using platform::HVIO_sprintf;
using platform::SocketId;
using platform::SocketOption;
using platform::Symbols;

constexpr uint32_t kListenerPauseMs = 10;
// A session that streams requests must leave the others their turn.
constexpr int kFramesPerPass = 16;
// 22 s. There is no disconnect frame, so this also frees the slot of a tool that has gone.
constexpr uint32_t kIdleTicks = 22'000 / 5;

std::string dotted(uint32_t address) {
  std::array<uint8_t, 4> octets;
  storeBig(octets, address);
  return std::string(HVIO_sprintf("%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]).view());
}

}  // namespace

TcpTransport::TcpTransport(Context& context, RequestLayer& requests)
    : context_(context), platform_(context.platform), channel_(context, requests) {
  for (QkTcpPortEntry& port : QKTcpPorts) context_.sessions.enrol(port.session);
}

void TcpTransport::runTcpListener() {
  if (!QKRun || !listen()) return;
  for (;;) {
    while (!QKRun) platform_.os.HVOS_SleepMillisec(kListenerPauseMs);
    acceptOne();
  }
}

bool TcpTransport::listen() {
  platform::Sockets& sockets = platform_.sockets;
  listenerSocket = sockets.socket(platform::SocketKind::Stream);
  if (listenerSocket == SocketId::None) return false;
  sockets.setOption(listenerSocket, SocketOption::ReuseAddress, 1);
  if (sockets.bind(listenerSocket, kServicePort) && sockets.listen(listenerSocket, kTcpSessionCount)) return true;
  ShutdownSocket(listenerSocket);
  return false;
}

void TcpTransport::acceptOne() {
  const auto& HVReturnClientListLength = platform_.os.HVOS_FindSymbol(&Symbols::HVReturnClientListLength);
  const int32_t clientListLength = HVReturnClientListLength ? HVReturnClientListLength() : 0;

  platform::SocketAddress peer;
  SocketId socket = platform_.sockets.accept(listenerSocket, &peer);
  const PeerName name = nameOfPeer(socket, peer.ip, clientListLength);
  if (socket == SocketId::None) {
    report(name.text.empty() ? HVIO_sprintf("Closed QK/TCP connection\n")
                             : HVIO_sprintf("Closed QK/TCP connection (%s)\n", name.text));
    return platform_.os.HVOS_SleepMillisec(kListenerPauseMs);
  }

  platform_.sockets.setOption(socket, SocketOption::NonBlocking, 1);
  QkTcpPortEntry* port = AddSocketToPortList(socket, peer.ip);
  if (port == nullptr) {
    freeClosedSessions();
    port = AddSocketToPortList(socket, peer.ip);
  }
  if (port == nullptr) {
    platform_.network.resetSocket(socket);
    return;
  }
  if (name.relayed) AdjustsockaddrforsshCons(*port, name.text);
  report(name.text.empty() ? HVIO_sprintf("Accepted QK/TCP connection (%d)\n", socket)
                           : HVIO_sprintf("Accepted QK/TCP connection (%d, %s)\n", socket, name.text));
}

TcpTransport::PeerName TcpTransport::nameOfPeer(SocketId socket, uint32_t address, int32_t clientListLength) const {
  const auto& HVCheckSecurityState = platform_.os.HVOS_FindSymbol(&Symbols::HVCheckSecurityState);
  const auto& HVReturnClientInfo = platform_.os.HVOS_FindSymbol(&Symbols::HVReturnClientInfo);
  if (!HVCheckSecurityState) return {};
  if (!HVCheckSecurityState()) return {dotted(address)};
  const auto client = HVReturnClientInfo ? HVReturnClientInfo(socket, clientListLength) : std::nullopt;
  return {client.value_or(""), client.has_value()};
}

QkTcpPortEntry* TcpTransport::AddSocketToPortList(SocketId socket, uint32_t address) {
  const auto free = std::ranges::find_if(QKTcpPorts, [](const auto& port) { return !port.session.isOpen(); });
  if (free == QKTcpPorts.end()) return nullptr;
  *free = {.socket = socket, .peerAddress = address, .lastActivity = context_.state.sysclock_ticks};
  context_.sessions.open(free->session);
  return &*free;
}

// A relayed connection arrives from a local address, and must not pass for the local display.
void TcpTransport::AdjustsockaddrforsshCons(QkTcpPortEntry& port, std::string_view address) const {
  constexpr uint32_t kNoAddress = 0xFFFFFFFF;
  port.peerAddress = platform_.library.HVNetworkIPString2UINT(address).value_or(kNoAddress);
}

// The serving pass frees them too, but a client that comes before it must not be refused for them. One whose peer
// sent a whole frame before it closed is left to the serving pass, which answers everything that came first.
void TcpTransport::freeClosedSessions() {
  for (QkTcpPortEntry& port : QKTcpPorts) {
    if (&port != pCurQKTcpPort && port.session.isOpen() && platform_.sockets.peerClosed(port.socket) &&
        !channel_.frameWaits(port)) {
      FreeCurTcpSocket(port);
    }
  }
}

void TcpTransport::tcpQkSlave() {
  for (QkTcpPortEntry& port : QKTcpPorts) {
    if (!port.session.isOpen()) continue;
    pCurQKTcpPort = &port;
    serve(port);
  }
  pCurQKTcpPort = nullptr;
}

void TcpTransport::serve(QkTcpPortEntry& port) {
  using enum TcpChannel::Outcome;
  TcpChannel::Outcome outcome = Served;
  for (int frame = 0; frame < kFramesPerPass && outcome == Served; ++frame) outcome = channel_.serveFrame(port);
  if (outcome == Broken || CurTcpPortExpired(port)) FreeCurTcpSocket(port);
}

bool TcpTransport::CurTcpPortExpired(const QkTcpPortEntry& port) const {
  return context_.state.sysclock_ticks - port.lastActivity > kIdleTicks;
}

void TcpTransport::FreeCurTcpSocket(QkTcpPortEntry& port) {
  // CloseAllSockets may have come while a request was waiting.
  if (!port.session.isOpen()) return;
  report(HVIO_sprintf("QK/TCP Socket Expired (%d)\n", port.socket));
  release(port);
}

void TcpTransport::CloseAllSockets() {
  QKRun = false;
  ShutdownSocket(listenerSocket);
  for (QkTcpPortEntry& port : QKTcpPorts) release(port);
}

void TcpTransport::release(QkTcpPortEntry& port) {
  ShutdownSocket(port.socket);
  context_.sessions.close(port.session);
}

// The peer sees the end of the stream, then a reset.
void TcpTransport::ShutdownSocket(SocketId& socket) {
  platform_.network.HVOS_CloseSocket(std::exchange(socket, SocketId::None));
}

void TcpTransport::report(std::string_view line) {
  platform_.os.print(line);
  platform_.library.HVLogPMMsg(line);
}

}  // namespace kest::service
