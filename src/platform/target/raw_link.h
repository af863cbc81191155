// Raw Ethernet frames, outside the IP stack. They link the two CPUs of a redundant pair.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kest::platform {

using EthernetAddress = std::array<uint8_t, 6>;

class RawLink {
 public:
  static constexpr size_t kReservedBytes = 20;  // at the head of a frame to send, for the link's own use
  static constexpr size_t kEthernetHeaderBytes = 14;

  virtual ~RawLink() = default;

  // Does not wait. False on a failure.
  virtual bool HVSendRawBuff(int port, std::span<const uint8_t> frame, const EthernetAddress& destination) = 0;
  // Waits for a frame and returns its length, the Ethernet header included. Nothing on a failure.
  virtual std::optional<size_t> HVRecvRawBuff(int port, std::span<uint8_t> frame) = 0;
};

}  // namespace kest::platform
