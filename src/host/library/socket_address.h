// IPv4 addresses as the machine's system calls take them, and as people write them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/format.h"
#include "platform/target/sockets.h"

namespace kest::host {

struct NativeAddress {
  NativeAddress() = default;
  explicit NativeAddress(platform::SocketAddress address)
      : raw{.sin_family = AF_INET, .sin_port = htons(address.port), .sin_addr = {htonl(address.ip)}} {}

  sockaddr* get() { return reinterpret_cast<sockaddr*>(&raw); }
  platform::SocketAddress value() const { return {ntohl(raw.sin_addr.s_addr), ntohs(raw.sin_port)}; }

  sockaddr_in raw{};
  socklen_t size = sizeof raw;
};

inline std::optional<uint32_t> parseDotted(std::string_view text) {
  in_addr address{};
  if (::inet_pton(AF_INET, std::string(text).c_str(), &address) != 1) return std::nullopt;
  return ntohl(address.s_addr);
}

inline std::string dotted(uint32_t ip) {
  return platform::HVIO_sprintf("%u.%u.%u.%u", ip >> 24, ip >> 16 & 0xFF, ip >> 8 & 0xFF, ip & 0xFF).c_str();
}

}  // namespace kest::host
