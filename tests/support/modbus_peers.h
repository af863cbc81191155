// The other ends of Modbus links, in step with the virtual clock: plain wires, and libmodbus as master and as slave.
// Link PkgConfig::modbus.
#pragma once

#include <gtest/gtest.h>
#include <modbus.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <future>
#include <memory>

#include "host/kernel/descriptor.h"
#include "host/kernel/event_queue.h"
#include "support/loopback.h"
#include "support/modbus_bytes.h"

namespace kest::support {

inline bool isReadable(int fd, int realWaitMs = 0) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, realWaitMs) > 0;
}

inline std::vector<uint8_t> readWaiting(int fd) {
  std::vector<uint8_t> bytes(1024);
  bytes.resize(std::max<ssize_t>(::read(fd, bytes.data(), bytes.size()), 0));
  return bytes;
}

// A far end that exchanges whole frames, and lets time pass while it waits for one.
class Wire : public FarEnd {
 public:
  static Wire tcp(uint16_t port) { return Wire(connectedTo(port)); }
  static Wire udp(uint16_t port) { return Wire(connectedTo(port, SOCK_DGRAM)); }
  static Wire terminal() { return Wire(FarEnd::terminal()); }

  void send(std::span<const uint8_t> bytes) const {
    const ssize_t sent = isTerminal_ ? ::write(fd(), bytes.data(), bytes.size())
                                     : ::send(fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    EXPECT_EQ(sent, std::ssize(bytes));
  }

  // Lets time pass until something has arrived. Empty when nothing has, or the connection was closed.
  std::vector<uint8_t> receive(host::EventQueue& queue, host::Time limit = std::chrono::seconds(3)) const {
    // A terminal hands its bytes on in the background, so the virtual clock must not race ahead of it.
    const bool arrived = queue.runUntil([&] { return isReadable(fd(), isTerminal_ ? 2 : 0); }, limit);
    return arrived ? readWaiting(fd()) : std::vector<uint8_t>{};
  }

  // A line and its end are sent apart, and may arrive so.
  std::string receiveLine(host::EventQueue& queue) const {
    std::string line;
    while (!line.ends_with('\n')) {
      const std::vector<uint8_t> more = receive(queue);
      if (more.empty()) break;
      line.append(more.begin(), more.end());
    }
    return line;
  }

  std::string exchange(host::EventQueue& queue, const std::string& hex) const {
    send(fromHex(hex));
    return toHex(receive(queue));
  }

  bool isClosed() const {
    uint8_t byte = 0;
    return isReadable(fd()) && ::recv(fd(), &byte, 1, MSG_PEEK) <= 0;
  }

 private:
  explicit Wire(FarEnd end) : FarEnd(std::move(end)) {}

  bool isTerminal_ = ::isatty(fd());
};

using ModbusContext = std::unique_ptr<modbus_t, decltype(&modbus_free)>;

// libmodbus as a master on a wire, which must outlive it:
//
//   EXPECT_EQ(master.call(modbus_read_input_registers, 0, 4, registers.data()), 4);
class LibmodbusMaster {
 public:
  static LibmodbusMaster tcp(host::EventQueue& queue, const Wire& wire, int unit) {
    return {queue, wire, modbus_new_tcp("127.0.0.1", 0), unit};
  }
  static LibmodbusMaster rtu(host::EventQueue& queue, const Wire& wire, int address) {
    return {queue, wire, modbus_new_rtu("unopened", 9600, 'N', 8, 1), address};
  }

  // Gives the function's result, or minus its error number. The library blocks, so it runs on a thread of its own,
  // and its bytes are carried to the wire and back here: time passes only while the module has the request.
  template <class Function, class... Arguments>
  int call(Function function, Arguments... arguments) {
    std::array<int, 2> ends{};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()), 0);
    const host::Descriptor library(ends[0]), relay(ends[1]);
    modbus_set_socket(context_.get(), library.get());
    auto outcome = std::async(std::launch::async, [&] {
      const int result = function(context_.get(), arguments...);
      return result < 0 ? -errno : result;
    });

    if (isReadable(relay.get(), kRealLimitSeconds * 1000)) {
      wire_.send(readWaiting(relay.get()));
      const auto reply = wire_.receive(queue_);
      ::send(relay.get(), reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    ::shutdown(relay.get(), SHUT_WR);
    return outcome.get();
  }

 private:
  static constexpr int kRealLimitSeconds = 60;

  LibmodbusMaster(host::EventQueue& queue, const Wire& wire, modbus_t* context, int address)
      : queue_(queue), wire_(wire), context_(context, modbus_free) {
    modbus_set_slave(context, address);
    modbus_set_response_timeout(context, kRealLimitSeconds, 0);
  }

  host::EventQueue& queue_;
  const Wire& wire_;
  ModbusContext context_;
};

// libmodbus as a Modbus/TCP slave on a free loopback port, with all 65536 elements of each image.
class LibmodbusSlave {
 public:
  platform::SocketAddress address() const { return listening_.address(); }
  modbus_mapping_t& images() { return *images_; }

  // Call it at every tick for as long as the device is to be alive.
  void serve() {
    if (isReadable(listening_.fd())) {
      connection_ = host::Descriptor(::accept(listening_.fd(), nullptr, nullptr));
      modbus_set_socket(context_.get(), connection_.get());
      ++connections;
    }
    if (!connection_ || !isReadable(connection_.get())) return;

    std::array<uint8_t, MODBUS_TCP_MAX_ADU_LENGTH> request{};
    const int length = modbus_receive(context_.get(), request.data());
    if (length <= 0) {
      connection_ = {};
      return;
    }
    requests.push_back(toHex(std::span(request).first(length)));
    if (!silent) modbus_reply(context_.get(), request.data(), length, images_.get());
  }

  void hangUp() { connection_ = {}; }

  void serveFor(host::EventQueue& queue, host::Time duration) {
    queue.runUntil([&] { return serve(), false; }, duration);
  }

  std::vector<std::string> requests;  // with their headers
  int connections = 0;
  bool silent = false;  // hears the requests and answers none

 private:
  static constexpr int kAll = 65536;

  ModbusContext context_{modbus_new_tcp("127.0.0.1", 0), modbus_free};
  std::unique_ptr<modbus_mapping_t, decltype(&modbus_mapping_free)> images_{modbus_mapping_new(kAll, kAll, kAll, kAll),
                                                                            modbus_mapping_free};
  FarEnd listening_{modbus_tcp_listen(context_.get(), 16)};
  host::Descriptor connection_;
};

}  // namespace kest::support
