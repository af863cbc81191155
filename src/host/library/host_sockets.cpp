#include "host/library/host_sockets.h"

#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <deque>

#include "host/library/socket_address.h"

namespace kest::host {
namespace {

using platform::SocketAddress;
using platform::SocketId;
using platform::SocketKind;
using platform::SocketOption;
using platform::SocketStatus;
using platform::Transfer;

// The machine's sockets never block: it is the task that waits.
constexpr int kSocketFlags = SOCK_NONBLOCK | SOCK_CLOEXEC;
constexpr size_t kRememberedSenders = 64;

template <class Value>
bool setNative(int fd, int level, int name, const Value& value) {
  return ::setsockopt(fd, level, name, &value, sizeof value) == 0;
}

bool mustWait(int error) { return error == EAGAIN || error == EINTR || error == EINPROGRESS || error == EALREADY; }

std::optional<SocketAddress> addressOf(int fd) {
  NativeAddress address;
  return ::getsockname(fd, address.get(), &address.size) == 0 ? std::optional(address.value()) : std::nullopt;
}

}  // namespace

struct HostSockets::Socket {
  int fd() const { return descriptor.get(); }
  bool closed() const { return wake == platform::SemaphoreId::None; }

  void remember(SocketAddress sender) {
    std::erase(senders, sender);
    senders.push_back(sender);
    if (senders.size() > kRememberedSenders) senders.pop_front();
  }

  SocketKind kind;
  Descriptor descriptor;       // none without a network
  platform::SemaphoreId wake;  // tasks wait on it; it goes with the close
  bool blocking = true;
  uint16_t port = 0;  // as the module knows it
  std::set<EventQueue::WatchId> watches;
  std::deque<SocketAddress> senders;  // of the latest datagrams: they may be answered
};

std::shared_ptr<HostSockets::Socket> HostSockets::enter(SocketId id) {
  const auto before = sockets_.find(id);
  kernel_.deliverDueTick();
  return before && !before->closed() ? before : nullptr;
}

bool HostSockets::park(Socket& socket, short events, int32_t ticks) {
  // Ends the watch however the wait ends, a deletion of the task included.
  struct Watch {
    ~Watch() { end(); }
    void end() const {
      queue.unwatch(id);
      socket.watches.erase(id);
    }

    EventQueue& queue;
    Socket& socket;
    EventQueue::WatchId id = 0;
  } watch{kernel_.queue(), socket};

  if (socket.descriptor) {
    watch.id = watch.queue.watch(socket.fd(), events, [&] {
      watch.end();
      kernel_.semFlush(socket.wake);
    });
    socket.watches.insert(watch.id);
  }
  const bool woken = kernel_.semTake(socket.wake, ticks);
  // Outside a task nothing can wait.
  return !socket.closed() && (woken || kernel_.taskIdVerify(kernel_.taskIdSelf()));
}

template <class Call>
Transfer HostSockets::attempt(Socket& socket, short events, Call call) {
  do {
    if (live()) {
      if (const ssize_t result = call(); result >= 0) return {SocketStatus::Ok, static_cast<size_t>(result)};
      if (!mustWait(errno)) break;
    }
    if (!socket.blocking) return {SocketStatus::WouldBlock};
  } while (park(socket, events));
  return {SocketStatus::Failed};
}

SocketId HostSockets::adopt(SocketKind kind, Descriptor descriptor) {
  const auto socket = std::make_shared<Socket>(Socket{kind, std::move(descriptor)});
  const SocketId id = sockets_.add(socket);
  if (id != SocketId::None) socket->wake = kernel_.semCCreate(0);
  return id;
}

SocketId HostSockets::socket(SocketKind kind) {
  kernel_.deliverDueTick();
  if (!options_.enabled) return adopt(kind, {});
  Descriptor descriptor(::socket(AF_INET, (kind == SocketKind::Stream ? SOCK_STREAM : SOCK_DGRAM) | kSocketFlags, 0));
  return descriptor ? adopt(kind, std::move(descriptor)) : SocketId::None;
}

bool HostSockets::setOption(SocketId id, SocketOption option, int32_t value) {
  const auto socket = enter(id);
  if (!socket) return false;
  if (option == SocketOption::NonBlocking) socket->blocking = value == 0;
  if (!options_.enabled) return true;
  const int fd = socket->fd();
  switch (option) {
    case SocketOption::NonBlocking: break;
    case SocketOption::NoDelay: return setNative(fd, IPPROTO_TCP, TCP_NODELAY, value);
    case SocketOption::ReuseAddress: return setNative(fd, SOL_SOCKET, SO_REUSEADDR, value);
    case SocketOption::Broadcast: return setNative(fd, SOL_SOCKET, SO_BROADCAST, value);
    case SocketOption::ReceiveBufferBytes: return setNative(fd, SOL_SOCKET, SO_RCVBUF, value);
    case SocketOption::SendBufferBytes: return setNative(fd, SOL_SOCKET, SO_SNDBUF, value);
    case SocketOption::LingerSeconds: return setNative(fd, SOL_SOCKET, SO_LINGER, linger{1, value});
  }
  return true;
}

uint16_t HostSockets::realPort(SocketKind kind, uint16_t port) const {
  const auto found = realPorts_.find({kind, port});
  return found != realPorts_.end() ? found->second : 0;
}

bool HostSockets::bind(SocketId id, uint16_t port) {
  const auto socket = enter(id);
  if (!socket || (options_.enabled && !bindReal(*socket, {socket->kind, port}))) return false;
  socket->port = port;
  return true;
}

bool HostSockets::bindReal(Socket& socket, Port port) {
  const auto [kind, number] = port;
  const int real = options_.portOffset ? number + *options_.portOffset : realPort(kind, number);
  // A restart must not have to wait for the old connections to time out.
  if (kind == SocketKind::Stream) setNative(socket.fd(), SOL_SOCKET, SO_REUSEADDR, 1);

  NativeAddress address({options_.listenAddress, static_cast<uint16_t>(real)});
  errno = ERANGE;
  if (std::in_range<uint16_t>(real) && ::bind(socket.fd(), address.get(), address.size) == 0) {
    realPorts_[port] = addressOf(socket.fd()).value_or(SocketAddress{}).port;
    return true;
  }
  const char* reason = std::strerror(errno);
  if (options_.warn && warned_.insert(port).second) {
    options_.warn(platform::HVIO_sprintf("cannot open %s port %s:%d: %s\n", kind == SocketKind::Stream ? "TCP" : "UDP",
                                         dotted(options_.listenAddress), real, reason));
  }
  return false;
}

bool HostSockets::listen(SocketId id, int backlog) {
  const auto socket = enter(id);
  // Unbound, it would listen on every address of the machine.
  return socket && socket->port != 0 && (!options_.enabled || ::listen(socket->fd(), backlog) == 0);
}

SocketId HostSockets::accept(SocketId id, SocketAddress* peer) {
  const auto socket = enter(id);
  if (!socket) return SocketId::None;
  NativeAddress from;
  const Transfer accepted =
      attempt(*socket, POLLIN, [&] { return ::accept4(socket->fd(), from.get(), &from.size, kSocketFlags); });
  if (!accepted.ok()) return SocketId::None;
  if (peer) *peer = from.value();
  const SocketId connection = adopt(SocketKind::Stream, Descriptor(static_cast<int>(accepted.count)));
  if (connection != SocketId::None) sockets_.find(connection)->port = socket->port;
  return connection;
}

SocketStatus HostSockets::connect(SocketId id, SocketAddress peer) {
  const auto socket = enter(id);
  const auto route = options_.peers.find(peer.ip);
  if (!socket || !live() || route == options_.peers.end()) return SocketStatus::Failed;
  NativeAddress real(route->second);
  const auto call = [&] { return ::connect(socket->fd(), real.get(), real.size) == 0 || errno == EISCONN ? 0 : -1; };
  return attempt(*socket, POLLOUT, call).status;
}

std::optional<SocketAddress> HostSockets::localAddress(SocketId id) {
  const auto socket = enter(id);
  if (!socket) return std::nullopt;
  auto address = options_.enabled ? addressOf(socket->fd()) : SocketAddress{};
  if (address && socket->port != 0) address->port = socket->port;
  return address;
}

bool HostSockets::shutdown(SocketId id) {
  const auto socket = enter(id);
  return socket && (!options_.enabled || ::shutdown(socket->fd(), SHUT_RDWR) == 0);
}

bool HostSockets::close(SocketId id) {
  if (!enter(id)) return false;
  const auto socket = sockets_.remove(id);
  for (const auto watch : socket->watches) kernel_.queue().unwatch(watch);
  socket->descriptor = {};
  kernel_.semDelete(std::exchange(socket->wake, platform::SemaphoreId::None));
  return true;
}

void HostSockets::closeAll() {
  for (const SocketId id : sockets_.ids()) close(id);
}

std::optional<size_t> HostSockets::bytesWaiting(SocketId id) {
  const auto socket = enter(id);
  int count = 0;
  if (!socket || (live() && ::ioctl(socket->fd(), FIONREAD, &count) != 0)) return std::nullopt;
  return static_cast<size_t>(count);
}

bool HostSockets::peerClosed(SocketId id) {
  const auto socket = enter(id);
  if (!socket) return true;
  pollfd entry{socket->fd(), POLLRDHUP, 0};
  return live() && ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

SocketStatus HostSockets::waitReadable(SocketId id, int32_t timeoutMs) {
  const auto socket = enter(id);
  if (!socket) return SocketStatus::Failed;
  const bool forever = timeoutMs < 0;
  const Time timeout = std::chrono::milliseconds(std::max(timeoutMs, 0));
  const uint64_t lastTick =
      kernel_.tickCount() + (timeout + FiberKernel::kTickPeriod - Time(1)) / FiberKernel::kTickPeriod;
  for (;;) {
    if (pollfd entry{socket->fd(), POLLIN, 0}; live() && ::poll(&entry, 1, 0) > 0) return SocketStatus::Ok;
    if (!forever && kernel_.tickCount() >= lastTick) return SocketStatus::WouldBlock;
    const int32_t ticks = forever ? platform::kWaitForever : static_cast<int32_t>(lastTick - kernel_.tickCount());
    if (!park(*socket, POLLIN, ticks)) return SocketStatus::Failed;
  }
}

Transfer HostSockets::receive(SocketId id, std::span<uint8_t> buffer, SocketAddress* sender) {
  const auto socket = enter(id);
  if (!socket) return {};
  NativeAddress from;
  const Transfer received = attempt(*socket, POLLIN, [&] {
    return ::recvfrom(socket->fd(), buffer.data(), buffer.size(), 0, from.get(), &from.size);
  });
  if (received.ok() && socket->kind == SocketKind::Datagram) {
    socket->remember(from.value());
    if (sender) *sender = from.value();
  }
  return received;
}

Transfer HostSockets::send(SocketId id, std::span<const uint8_t> data) {
  const auto socket = enter(id);
  if (!socket || !live()) return {};
  size_t done = 0;
  do {
    const Transfer sent = attempt(
        *socket, POLLOUT, [&] { return ::send(socket->fd(), data.data() + done, data.size() - done, MSG_NOSIGNAL); });
    if (!sent.ok()) return sent;
    done += sent.count;
  } while (socket->blocking && done < data.size());
  return {SocketStatus::Ok, done};
}

Transfer HostSockets::sendTo(SocketId id, std::span<const uint8_t> data, SocketAddress peer) {
  const auto socket = enter(id);
  if (!socket || !live()) return {};
  if (std::ranges::find(socket->senders, peer) == socket->senders.end()) {
    const auto route = options_.peers.find(peer.ip);
    if (route == options_.peers.end()) return {};
    peer = route->second;
  }
  NativeAddress real(peer);
  return attempt(*socket, POLLOUT,
                 [&] { return ::sendto(socket->fd(), data.data(), data.size(), MSG_NOSIGNAL, real.get(), real.size); });
}

}  // namespace kest::host
