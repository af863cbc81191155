// The one listener on port 502. It gives each new connection to the slave that its first request names.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "modbus/context.h"
#include "modbus/tcp_connections.h"

namespace kest::modbus {

class TcpListener {
 public:
  TcpListener(Context context, TcpConnections& connections) : context_(context), connections_(connections) {}

  // Of two slaves with the same unit identifier, the one added first is offered a connection first.
  void addSlave(Handle<int32_t> port, Handle<int32_t> unit) { TCPMods.push_back({port, unit}); }

  // The task's body.
  [[noreturn]] void scan_tcp();
  // Once the task is gone: closes the listening socket, and a connection whose first request was still awaited.
  void closeSockets();

 private:
  struct Slave {
    Handle<int32_t> port;
    Handle<int32_t> unit;
  };

  bool listen();
  void acceptConnections(platform::SocketId& accepted);
  void place(platform::SocketId& accepted);
  platform::SockState* listenerRow() const;
  void close(platform::SocketId& socket);

  Context context_;
  TcpConnections& connections_;
  std::vector<Slave> TCPMods;
  platform::SocketId listening_ = platform::SocketId::None;
};

}  // namespace kest::modbus
