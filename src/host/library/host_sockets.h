// The target's network stack, on this machine's sockets. It listens on one address only, and reaches nobody but the
// peers that it was given and those who wrote to it first.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "host/kernel/descriptor.h"
#include "host/kernel/fiber_kernel.h"
#include "host/library/descriptor_table.h"
#include "platform/target/sockets.h"

namespace kest::host {

inline constexpr uint32_t kLoopback = 0x7F000001;

struct NetworkOptions {
  // Without a network binds succeed, nothing arrives and connects fail, all with no system call.
  bool enabled = false;
  uint32_t listenAddress = kLoopback;
  // Added to every port that is bound. With none, each gets a port that is free.
  std::optional<int> portOffset;
  // Where traffic for a configured address really goes.
  std::map<uint32_t, platform::SocketAddress> peers;
  // Is told, once for each port, why it could not be bound.
  std::function<void(std::string_view line)> warn;
};

class HostSockets final : public platform::Sockets {
 public:
  using SocketId = platform::SocketId;
  using SocketAddress = platform::SocketAddress;
  using SocketKind = platform::SocketKind;
  using SocketStatus = platform::SocketStatus;
  using Transfer = platform::Transfer;

  HostSockets(FiberKernel& kernel, NetworkOptions options) : kernel_(kernel), options_(std::move(options)) {}
  ~HostSockets() override { closeAll(); }

  void addPeer(uint32_t configured, SocketAddress real) { options_.peers[configured] = real; }
  // This machine's port for one of the module's. 0 until that has been bound.
  uint16_t realPort(SocketKind kind, uint16_t port) const;
  // For what a module has left open.
  void closeAll();
  size_t openCount() const { return sockets_.ids().size(); }

  SocketId socket(SocketKind kind) override;
  bool setOption(SocketId id, platform::SocketOption option, int32_t value) override;
  bool bind(SocketId id, uint16_t port) override;
  bool listen(SocketId id, int backlog) override;
  SocketId accept(SocketId id, SocketAddress* peer) override;
  SocketStatus connect(SocketId id, SocketAddress peer) override;
  std::optional<SocketAddress> localAddress(SocketId id) override;
  bool shutdown(SocketId id) override;
  bool close(SocketId id) override;
  std::optional<size_t> bytesWaiting(SocketId id) override;
  bool peerClosed(SocketId id) override;
  SocketStatus waitReadable(SocketId id, int32_t timeoutMs) override;
  Transfer receive(SocketId id, std::span<uint8_t> buffer, SocketAddress* sender) override;
  Transfer send(SocketId id, std::span<const uint8_t> data) override;
  Transfer sendTo(SocketId id, std::span<const uint8_t> data, SocketAddress peer) override;

 private:
  struct Socket;
  using Port = std::pair<SocketKind, uint16_t>;

  // Every call begins here, and lets a due tick come first.
  std::shared_ptr<Socket> enter(SocketId id);
  SocketId adopt(SocketKind kind, Descriptor descriptor);
  // False while nothing may go in or out.
  bool live() const { return options_.enabled && !kernel_.queue().outsideShut(); }
  bool bindReal(Socket& socket, Port port);
  // Waits until the socket may have one of the poll events, or the time is up. False once it has been closed.
  bool park(Socket& socket, short events, int32_t ticks = platform::kWaitForever);
  // Makes a system call, again and again on a blocking socket, until it has not had to wait. The count is its result.
  template <class Call>
  Transfer attempt(Socket& socket, short events, Call call);

  FiberKernel& kernel_;
  NetworkOptions options_;
  DescriptorTable<SocketId, Socket> sockets_;
  std::map<Port, uint16_t> realPorts_;
  std::set<Port> warned_;
};

}  // namespace kest::host
