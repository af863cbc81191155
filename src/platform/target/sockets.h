// What the module needs of an IPv4 network stack. Any call may let a more urgent task run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kest::platform {

// An open socket's descriptor, 3..255.
enum class SocketId : int32_t { None = -1 };

enum class SocketKind { Stream, Datagram };

struct SocketAddress {
  uint32_t ip = 0;  // a.b.c.d with a in the top byte; 0 is any local address
  uint16_t port = 0;

  friend constexpr bool operator==(const SocketAddress&, const SocketAddress&) = default;
};

enum class SocketOption {
  NonBlocking,
  NoDelay,
  ReuseAddress,
  Broadcast,
  ReceiveBufferBytes,
  SendBufferBytes,
  LingerSeconds,  // 0 makes a close reset the connection
};

enum class SocketStatus {
  Ok,
  WouldBlock,  // not yet: a non-blocking socket has no data or room, a connect is under way, or a wait timed out
  Failed,
};

// Ok with a count of 0, from a stream, means that the peer has closed it.
struct Transfer {
  SocketStatus status = SocketStatus::Failed;
  size_t count = 0;

  constexpr bool ok() const { return status == SocketStatus::Ok; }
};

// Sockets block until they are set NonBlocking. A call that waits on a socket fails when another task closes it.
class Sockets {
 public:
  virtual ~Sockets() = default;

  virtual SocketId socket(SocketKind kind) = 0;
  virtual bool setOption(SocketId socket, SocketOption option, int32_t value) = 0;
  // Binds to every local address.
  virtual bool bind(SocketId socket, uint16_t port) = 0;
  virtual bool listen(SocketId socket, int backlog) = 0;
  // None on a failure, and when no connection waits on a non-blocking socket. The new socket blocks.
  virtual SocketId accept(SocketId socket, SocketAddress* peer) = 0;
  // May be repeated on a non-blocking socket. Ok once the socket is connected.
  virtual SocketStatus connect(SocketId socket, SocketAddress peer) = 0;
  virtual std::optional<SocketAddress> localAddress(SocketId socket) = 0;
  // Ends both directions.
  virtual bool shutdown(SocketId socket) = 0;
  virtual bool close(SocketId socket) = 0;

  virtual std::optional<size_t> bytesWaiting(SocketId socket) = 0;
  // True once a stream's peer has closed its end or reset the connection: no more bytes will come, though those that
  // wait may still be read. Never waits.
  virtual bool peerClosed(SocketId socket) = 0;
  // kWaitForever has no time-out.
  virtual SocketStatus waitReadable(SocketId socket, int32_t timeoutMs) = 0;
  // `sender` may be null. It is written only for a datagram that was received.
  virtual Transfer receive(SocketId socket, std::span<uint8_t> buffer, SocketAddress* sender) = 0;
  virtual Transfer send(SocketId socket, std::span<const uint8_t> data) = 0;
  virtual Transfer sendTo(SocketId socket, std::span<const uint8_t> data, SocketAddress peer) = 0;
};

}  // namespace kest::platform
