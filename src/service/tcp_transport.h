// The TCP sessions: one task accepts them, another serves them and closes those that fall silent.
#pragma once

#include "service/tcp_channel.h"

namespace kest::service {

inline constexpr uint16_t kServicePort = 666;
inline constexpr size_t kTcpSessionCount = 8;

class TcpTransport {
 public:
  TcpTransport(Context& context, RequestLayer& requests);
  TcpTransport(const TcpTransport&) = delete;
  TcpTransport& operator=(const TcpTransport&) = delete;

  // Returns only when there is no socket to listen on.
  void runTcpListener();
  // One pass over the sessions.
  void tcpQkSlave();
  // For good: the listener idles from here on.
  void CloseAllSockets();

  std::span<const QkTcpPortEntry, kTcpSessionCount> ports() const { return QKTcpPorts; }

 private:
  // How the log names a peer. The platform knows the real client behind a connection that it relays.
  struct PeerName {
    std::string text;
    bool relayed = false;
  };

  bool listen();
  void acceptOne();
  PeerName nameOfPeer(platform::SocketId socket, uint32_t address, int32_t clientListLength) const;
  QkTcpPortEntry* AddSocketToPortList(platform::SocketId socket, uint32_t address);
  void freeClosedSessions();
  void AdjustsockaddrforsshCons(QkTcpPortEntry& port, std::string_view address) const;

  void serve(QkTcpPortEntry& port);
  bool CurTcpPortExpired(const QkTcpPortEntry& port) const;
  void FreeCurTcpSocket(QkTcpPortEntry& port);
  void release(QkTcpPortEntry& port);
  void ShutdownSocket(platform::SocketId& socket);
  void report(std::string_view line);

  Context& context_;
  platform::Platform& platform_;
  TcpChannel channel_;
  std::array<QkTcpPortEntry, kTcpSessionCount> QKTcpPorts;
  const QkTcpPortEntry* pCurQKTcpPort = nullptr;  // the listener must leave it alone
  platform::SocketId listenerSocket = platform::SocketId::None;
  bool QKRun = true;
};

}  // namespace kest::service
