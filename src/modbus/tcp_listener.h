// The one listener on port 502. It gives each new connection to the slave that its first request names.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "modbus/context.h"
#include "modbus/tcp_connections.h"
#include "platform/socket_drivers.h"

namespace kest::modbus {

class TcpListener {
 public:
  TcpListener(Context context, TcpConnections& connections) : context_(context), connections_(connections) {}

  // Of two slaves with the same unit identifier, the one added first is offered a connection first.
  void addSlave(Handle<int32_t> port, Handle<int32_t> unit) { TCPMods.push_back({port, unit}); }

  // The task's body.
  [[noreturn]] void scan_tcp();
  // Once the task is gone: closes the listening socket, and the connections whose first requests were still awaited.
  void closeSockets();

 private:
  struct Slave {
    Handle<int32_t> port;
    Handle<int32_t> unit;
  };

  // A connection whose first request is still awaited, or whose slot is still being freed. Each has its own time-out,
  // so none holds up another.
  struct Newcomer {
    platform::SocketId socket = platform::SocketId::None;
    uint32_t acceptedMs = 0;
    platform::TcpFrameReader reader;
    std::array<uint8_t, kFrameCapacity> request{};
    size_t requestBytes = 0;  // 0 until the first request is whole
  };
  static constexpr size_t kNewcomers = 32;

  bool listen();
  void acceptConnections();
  void admitWaiting();
  Newcomer& room();
  // Hands the connection over once its first request has come and a slot is free. Closes it when no slot is free or
  // about to be.
  void lookAt(Newcomer& newcomer);
  bool place(platform::SocketId& accepted, std::span<const uint8_t> request);
  bool slotIsBeingFreed(std::span<const uint8_t> request);
  bool hasTimedOut(const Newcomer& newcomer) const;
  void drop(Newcomer& newcomer);
  bool hasListenerRow() const;
  bool servedHere() const;
  void close(platform::SocketId& socket);

  Context context_;
  TcpConnections& connections_;
  std::vector<Slave> TCPMods;
  platform::SocketId listening_ = platform::SocketId::None;
  std::array<Newcomer, kNewcomers> newcomers_{};
  uint32_t pausedMs_ = 0;  // the listener's sleeps in all, for the newcomers' time-outs
};

}  // namespace kest::modbus
