// Copies the SysCon's whole value memory to the backup, as a numbered series of packets.
#pragma once

#include "redundancy/context.h"

namespace kest::redundancy {

class MemoryImage {
 public:
  explicit MemoryImage(Context& context) : context_(context) {}

  // Sends the image. The caller must be less urgent than the stream's producer.
  void RedMemoryUpdateMaster();

  // Stores a packet, and keeps the statistics by which the handshake judges the image.
  void RecvMemSyncValues(Bytes packet);

 private:
  enum class Tag : uint32_t {
    Reals = 0x11114311,
    Integers = 0x11114322,
    Booleans = 0x11114333,
    Texts = 0x11114344,
    Times = 0x11114355,
    Start = 0x11114366,
    End = 0x11114377,
  };

  template <class T>
  void RedMemorySendBuffer(Tag tag, std::span<T> slots);
  void sendPacket(Tag tag, size_t words, size_t firstSlot);
  template <class T>
  void store(std::span<T> slots, Bytes packet);

  Context& context_;
  uint32_t lastSent_ = 0;  // sequence numbers
  uint32_t lastReceived_ = 0;
};

}  // namespace kest::redundancy
