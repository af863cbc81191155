#include "redundancy/message_sender.h"

#include <algorithm>

namespace kest::redundancy {
namespace {

constexpr uint32_t kFullRingWaitMs = 10;

void encode(std::span<uint8_t> record, const platform::PairSysMessage& message) {
  setWord(record, 0, message.kind);
  setWord(record, 1, message.index);
  setWord(record, 2, message.value1);
  setWord(record, 3, message.value2);
}

}  // namespace

bool MessageSender::SendKestRedMessage(const platform::PairSysMessage& message) {
  while (context_.RedundantCpusExpected && context_.backupInStep() && !enqueue(message)) {
    ++context_.debug.messages.HVDB_SendMessageWait;
    if (context_.platform.kernel.intLocked()) break;
    context_.os.HVOS_SleepMillisec(kFullRingWaitMs);
  }
  return true;
}

bool MessageSender::enqueue(const platform::PairSysMessage& message) {
  const platform::InterruptLock lock(context_.os);
  if (after(RedQueueHead) == RedQueueTail) return false;
  qBuf[RedQueueHead] = message;
  RedQueueHead = after(RedQueueHead);
  return true;
}

void MessageSender::EmptySendKestRedMessage() {
  const auto packet = context_.streams.payload(Stream::SendSysMessage);
  uint32_t count = 0;
  for (const size_t head = RedQueueHead; RedQueueTail != head; RedQueueTail = after(RedQueueTail)) {
    encode(wordsFrom(packet, kFirstMessageWord + kMessageWords * count++), qBuf[RedQueueTail]);
  }
  if (count == 0) return;

  setWord(packet, 0, count);
  uint32_t& most = context_.debug.messages.HVDB_SendMsgMax;
  most = std::max(most, count);
  if (context_.backupInStep()) context_.streams.send(Stream::SendSysMessage);
}

void MessageSender::discard() {
  const platform::InterruptLock lock(context_.os);
  RedQueueHead = RedQueueTail = 0;
}

}  // namespace kest::redundancy
