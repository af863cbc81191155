// The far ends of the module's connections: a loopback socket and a pseudo-terminal. No call waits longer than 5 s.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdlib>
#include <string>

#include "host/kernel/descriptor.h"
#include "host/library/host_sockets.h"
#include "host/library/socket_address.h"

namespace kest::support {

class FarEnd {
 public:
  explicit FarEnd(int fd) : descriptor_(fd) { EXPECT_GE(fd, 0); }

  static FarEnd connectedTo(uint16_t port, int type = SOCK_STREAM) {
    FarEnd end(::socket(AF_INET, type, 0));
    const int on = 1;
    if (type == SOCK_STREAM) ::setsockopt(end.fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A listener whose backlog is full would otherwise hold the connect for minutes.
    const timeval limit{5, 0};
    ::setsockopt(end.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    host::NativeAddress address({host::kLoopback, port});
    EXPECT_EQ(::connect(end.fd(), address.get(), address.size), 0);
    return end;
  }
  // On a free port. A stream listens.
  static FarEnd bound(int type) {
    FarEnd end(::socket(AF_INET, type, 0));
    host::NativeAddress address({host::kLoopback, 0});
    EXPECT_EQ(::bind(end.fd(), address.get(), address.size), 0);
    if (type == SOCK_STREAM) ::listen(end.fd(), 1);
    return end;
  }
  static FarEnd terminal() {
    FarEnd end(::posix_openpt(O_RDWR | O_NOCTTY));
    EXPECT_TRUE(::grantpt(end.fd()) == 0 && ::unlockpt(end.fd()) == 0);
    return end;
  }

  int fd() const { return descriptor_.get(); }
  std::string terminalPath() const { return ::ptsname(fd()); }
  platform::SocketAddress address() const {
    host::NativeAddress own;
    ::getsockname(fd(), own.get(), &own.size);
    return own.value();
  }

  void write(std::string_view bytes) const { EXPECT_EQ(::write(fd(), bytes.data(), bytes.size()), std::ssize(bytes)); }
  // Fewer bytes when the other end closes or falls silent.
  std::string read(size_t count) const {
    std::string bytes(count, '\0');
    size_t done = 0;
    for (pollfd entry{fd(), POLLIN, 0}; done<count&& ::poll(&entry, 1, 5000)> 0;) {
      const ssize_t got = ::read(fd(), bytes.data() + done, count - done);
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    return bytes.substr(0, done);
  }
  void close() { descriptor_ = {}; }

 private:
  host::Descriptor descriptor_;
};

}  // namespace kest::support
