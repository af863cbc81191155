// Carries every change that a tool or a field device makes on this CPU to the partner.
#pragma once

#include "platform/pair_message.h"
#include "redundancy/context.h"

namespace kest::redundancy {

// A packet is a count, a spare word, and the records.
inline constexpr size_t kMessagesPerPacket = 64;
inline constexpr size_t kFirstMessageWord = 2;
inline constexpr size_t kMessageWords = 4;

class MessageSender {
 public:
  explicit MessageSender(Context& context) : context_(context) {}

  // Queues a record while a partner is in step. A full ring is waited out, except under the interrupt lock, where the
  // record is dropped. The result is the caller's permission to apply the change here, and is never refused.
  bool SendKestRedMessage(const platform::PairSysMessage& message);

  // For the pair task: sends what is queued as one packet, or discards it.
  void EmptySendKestRedMessage();
  void discard();

 private:
  static size_t after(size_t slot) { return (slot + 1) % kMessagesPerPacket; }
  bool enqueue(const platform::PairSysMessage& message);

  Context& context_;
  std::array<platform::PairSysMessage, kMessagesPerPacket> qBuf{};
  size_t RedQueueHead = 0;  // the next slot to write
  size_t RedQueueTail = 0;  // the next slot to read
};

}  // namespace kest::redundancy
