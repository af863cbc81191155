#include "redundancy/memory_image.h"

#include <algorithm>

#include "platform/text_bytes.h"

namespace kest::redundancy {
namespace {

enum PacketWord : size_t { kTag, kWordCount, kFirstSlot, kSequence, kValues };

constexpr size_t kMostWords = 250;
// The pause lets the network and the backup keep up.
constexpr uint32_t kPacketsPerBurst = 12;
constexpr uint32_t kPauseMs = 10;

template <class T>
constexpr size_t kWordsOf = std::max(sizeof(T), kWordBytes) / kWordBytes;

template <class T>
void encode(std::span<uint8_t> words, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    setWord(words, 0, uint32_t{value});
  } else if constexpr (std::is_same_v<T, HVTime>) {
    setWord(words, 0, value.seconds);
    setWord(words, 1, value.microseconds);
  } else if constexpr (std::is_same_v<T, TextSlot>) {
    std::ranges::copy(value.bytes(), words.begin());
  } else {
    setWord(words, 0, value);
  }
}

template <class T>
T decode(Bytes words) {
  if constexpr (std::is_same_v<T, bool>) {
    return wordAt(words, 0) != 0;
  } else if constexpr (std::is_same_v<T, HVTime>) {
    return {wordAt(words, 0), wordAt(words, 1)};
  } else if constexpr (std::is_same_v<T, TextSlot>) {
    return platform::textOf(words.first(TextSlot::kSize));
  } else {
    return wordAt<T>(words, 0);
  }
}

}  // namespace

void MemoryImage::RedMemoryUpdateMaster() {
  ValueMemory& values = context_.values;
  sendPacket(Tag::Start, 1, 0);
  RedMemorySendBuffer(Tag::Reals, values.mr_r());
  RedMemorySendBuffer(Tag::Integers, values.mr_i());
  RedMemorySendBuffer(Tag::Booleans, values.mr_b());
  RedMemorySendBuffer(Tag::Times, values.mr_t());
  RedMemorySendBuffer(Tag::Texts, values.mr_c());
  sendPacket(Tag::End, 1, 0);
}

template <class T>
void MemoryImage::RedMemorySendBuffer(Tag tag, std::span<T> slots) {
  constexpr size_t kSlotsPerPacket = kMostWords / kWordsOf<T>;
  const auto packet = context_.streams.payload(Stream::MemSyncMessage);
  for (size_t first = 0; first < slots.size(); first += kSlotsPerPacket) {
    const size_t count = std::min(kSlotsPerPacket, slots.size() - first);
    for (size_t k = 0; k < count; ++k) encode(wordsFrom(packet, kValues + k * kWordsOf<T>), slots[first + k]);
    sendPacket(tag, count * kWordsOf<T>, first);
  }
}

void MemoryImage::sendPacket(Tag tag, size_t words, size_t firstSlot) {
  const auto packet = context_.streams.payload(Stream::MemSyncMessage);
  setWord(packet, kTag, tag);
  setWord(packet, kWordCount, static_cast<uint32_t>(words));
  setWord(packet, kFirstSlot, static_cast<uint32_t>(firstSlot));
  setWord(packet, kSequence, ++lastSent_);
  context_.streams.send(Stream::MemSyncMessage);
  if (lastSent_ % kPacketsPerBurst == 0) context_.os.HVOS_SleepMillisec(kPauseMs);
}

void MemoryImage::RecvMemSyncValues(Bytes packet) {
  ResyncStatistics& statistics = context_.debug.resync;
  if (wordCount(packet) < kValues || wordAt(packet, kWordCount) > std::min(kMostWords, wordCount(packet) - kValues)) {
    ++statistics.IncorrectResyncPacketCounter;
    return;
  }
  const uint32_t sequence = wordAt(packet, kSequence);
  if (statistics.ResyncStartPacketRecieved && sequence != lastReceived_ + 1) ++statistics.IncorrectResyncPacketCounter;
  lastReceived_ = sequence;

  ValueMemory& values = context_.values;
  switch (wordAt<Tag>(packet, kTag)) {
    case Tag::Start: statistics = {.ResyncStartPacketRecieved = true}; break;
    case Tag::Reals: store(values.mr_r(), packet); break;
    case Tag::Integers: store(values.mr_i(), packet); break;
    case Tag::Booleans: store(values.mr_b(), packet); break;
    case Tag::Times: store(values.mr_t(), packet); break;
    case Tag::Texts: store(values.mr_c(), packet); break;
    case Tag::End: statistics.ResyncEndPacketRecieved = true; break;
  }
}

// The SysCon's arrays may be longer, after an online change: what lies beyond this CPU's is left out.
template <class T>
void MemoryImage::store(std::span<T> slots, Bytes packet) {
  const uint32_t count = wordAt(packet, kWordCount) / uint32_t{kWordsOf<T>};
  context_.debug.resync.BCKP_RCVD_NUM[static_cast<size_t>(kValueTypeOf<T>)] += count;
  const size_t first = wordAt(packet, kFirstSlot);
  if (first >= slots.size()) return;
  for (size_t k = 0; k < std::min<size_t>(count, slots.size() - first); ++k) {
    slots[first + k] = decode<T>(wordsFrom(packet, kValues + k * kWordsOf<T>));
  }
}

}  // namespace kest::redundancy
