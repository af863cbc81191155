/*
 * Moves payloads between the two CPUs as raw Ethernet frames. A sender fills a buffer and signals
 * the stream's semaphore; the producer task then cuts the buffer into frames, writes a header into
 * each and sends it to the partner's address. In the other direction a single consumer task
 * matches the header to a stream, limits the payload to that stream's size and calls the receiver.
 * Sends are not retried: a failure is counted and the frame is dropped. Tasks must end before the
 * semaphores they wait on are closed.
 */
#include "redundancy/streams.h"

#include <algorithm>
#include <utility>

namespace kest::redundancy {
namespace {

using platform::RawLink;
using platform::SemaphoreId;
using platform::TaskId;

constexpr int kLinkPort = 3;
constexpr size_t kShortestFrameBytes = 64;
constexpr size_t kLongestShortFrameBytes = 1200;  // anything longer goes out as a full frame
constexpr size_t kLongestFragmentBytes = 1400;
constexpr size_t kLongestEthernetFrameBytes = 1518;
constexpr uint32_t kEndDelayMs = 1500;

constexpr uint32_t kStackBytes = 8192;
// Both outrank the master clock, so that the application cannot delay a heartbeat.
constexpr int kHeartbeatPriority = 3;
constexpr int kConsumerPriority = 4;
// A lower number is more urgent. At 22 these producers run ahead of the pair task at 39, which can
// therefore refill a buffer right after send().
constexpr int kMessagePriority = 22;

struct StreamLayout {
  const char* name;
  const char* semaphore;
  size_t payloadBytes = kLongestFragmentBytes;
};

// Indexed by the value of Stream, so the rows must keep the order of that enum.
constexpr std::array<StreamLayout, kStreamCount> kLayouts{{
    {"SyncStatus", "_SyncStatus", kHeartbeatBytes},
    {"R5Out", "_R5_PFlag"},
    {"R10Out", "_R10_PFlag"},
    {"R20Out", "_R20_PFlag"},
    {"R40Out", "_R40_PFlag"},
    {"R80Out", "_R80_PFlag"},
    {"R160Out", "_R160_PFlag"},
    {"LATCH_AE", "_LATCH_AE_PFlag"},
    {"SystemStatus", "_SystemStatus", kCompatibilityBytes},
    {"SendSysMessage", "_SendSysMessage", kMessagePacketBytes},
    {"_BackupIOMessage", "_BackupIOMessage", kBackupIoBytes},
    {"_MemSyncMessage", "_MemSyncMessage", kMemSyncBytes},
}};

// Relies on R5Out to LatchAe being consecutive in the enum, with no stream among them that has its
// own buffer.
constexpr bool sendsFragments(Stream stream) { return stream >= Stream::R5Out && stream <= Stream::LatchAe; }

constexpr int priorityOf(Stream stream, int dataPriority) {
  if (stream == Stream::SyncStatus) return kHeartbeatPriority;
  return sendsFragments(stream) ? dataPriority : kMessagePriority;
}

constexpr Chassis partnerOf(Chassis chassis) {
  // Anything but Primary counts as secondary, here and in firstExchangeId, so Chassis::Invalid
  // behaves like Secondary.
  return chassis == Chassis::Primary ? Chassis::Secondary : Chassis::Primary;
}

// A CPU's streams have consecutive exchange ids.
constexpr uint32_t firstExchangeId(Chassis producer) {
  // With twelve streams the primary uses 160 to 171 and the secondary 110 to 121. The ranges must
  // not overlap, because the id alone tells whose frame it is.
  constexpr uint32_t ExchID_P = 160;
  constexpr uint32_t ExchID_S = 110;
  return producer == Chassis::Primary ? ExchID_P : ExchID_S;
}

// The stream header, in the layout of Ethernet Global Data. The rest of it is 0.
constexpr uint8_t kHeaderType = 13;
constexpr uint8_t kHeaderVersion = 1;
// This is a byte offset, while the two constants below are word indexes.
constexpr size_t kRequestIdOffset = 2;
constexpr size_t kProducerIdWord = 1;
constexpr size_t kExchangeIdWord = 2;
constexpr uint32_t kProducerId = 1000;

void BuildKestNWProducerHeader(std::span<uint8_t> header, uint16_t requestId, uint32_t exchangeId) {
  std::ranges::fill(header, 0);
  header[0] = kHeaderType;
  header[1] = kHeaderVersion;
  storeBig(header.subspan(kRequestIdOffset), requestId);
  setWord(header, kProducerIdWord, kProducerId);
  setWord(header, kExchangeIdWord, exchangeId);
}

std::optional<Stream> FindKestNWConsumerInfo(Bytes header, Chassis producer) {
  // The subtraction is unsigned, so one comparison rejects ids on both sides of the range. From
  // the secondary, 113 gives 3, which is R20Out; 109 wraps to a huge number, and 161 gives 51.
  const uint32_t number = wordAt(header, kExchangeIdWord) - firstExchangeId(producer);
  if (wordAt(header, kProducerIdWord) != kProducerId || number >= kStreamCount) return std::nullopt;
  return static_cast<Stream>(number);
}

}  // namespace

Streams::Streams(platform::Os& os, Receiver receiver) : os_(os), receiver_(std::move(receiver)) {
  for (size_t k = 0; k < kStreamCount; ++k) {
    // Fragment streams own no buffer. Theirs stays empty, and nothing is sent, until send() is
    // given one.
    if (sendsFragments(static_cast<Stream>(k))) continue;
    producers_[k].ownBuffer.resize(kHeadroomBytes + kLayouts[k].payloadBytes);
    producers_[k].buffer = producers_[k].ownBuffer;
  }
}

void Streams::CreateNWProducers(Chassis chassis, int dataPriority) {
  for (size_t k = 0; k < kStreamCount; ++k) {
    const auto stream = static_cast<Stream>(k);
    // The semaphore must exist before the task, which waits on it after its first send.
    producers_[k].signal = os_.HVOS_CreateSemaphore(kLayouts[k].semaphore, 0);
    producers_[k].task = os_.HVOS_CreateProcess(
        [this, stream, chassis] { KestNWProducer(stream, chassis); }, kStackBytes, priorityOf(stream, dataPriority),
        platform::HVIO_sprintf("KestNWProducer%d_%s", partnerOf(chassis), kLayouts[k].name));
  }
}

void Streams::CreateNWConsumers(Chassis chassis) {
  // Set before the consumer starts, as consume() uses it to tell the partner's frames from others.
  partner_ = partnerOf(chassis);
  if (IsOldFootprint()) return;
  consumer_ = os_.HVOS_CreateProcess([this] { KestNWMasterConsumer(); }, kStackBytes, kConsumerPriority,
                                     "KestNWMasterConsumer0");
}

void Streams::EndRedundant() {
  // Producers are killed first because they wait on the semaphores closed at the end. Each id is
  // replaced by None, so a second call does not reuse it.
  for (Producer& producer : producers_) os_.HVOS_KillProcess(std::exchange(producer.task, TaskId::None));
  os_.HVOS_KillProcess(std::exchange(consumer_, TaskId::None));
  os_.HVOS_SleepMillisec(kEndDelayMs);
  for (Producer& producer : producers_) os_.HVOS_CloseSemaphore(std::exchange(producer.signal, SemaphoreId::None));
}

std::span<uint8_t> Streams::payload(Stream stream) {
  if (sendsFragments(stream)) return {};
  return std::span(producerOf(stream).ownBuffer).subspan(kHeadroomBytes);
}

void Streams::send(Stream stream) { os_.HVOS_SignalSemaphore(producerOf(stream).signal); }

void Streams::send(Stream stream, Bytes frames) {
  // The buffer must be in place before the signal, since a more urgent producer can run at once.
  producerOf(stream).buffer = frames;
  send(stream);
}

void Streams::KestNWProducer(Stream stream, Chassis chassis) {
  // Sends once before the first wait, so a stream with its own buffer transmits it as soon as the
  // task starts. The loop ends when the wait fails.
  do {
    sendFrames(stream, chassis);
  } while (os_.HVOS_WaitSemaphore(producerOf(stream).signal));
}

void Streams::sendFrames(Stream stream, Chassis chassis) {
  Producer& producer = producerOf(stream);
  const Bytes buffer = producer.buffer;
  // The step is a whole frame with its headroom, which is how the caller must lay the buffer out.
  // A buffer of 3000 bytes goes out as pieces of 1268, 1268 and 464.
  for (size_t offset = 0; offset < buffer.size(); offset += kFullFrameBytes) {
    const Bytes data = buffer.subspan(offset, std::min(buffer.size() - offset, kFullFrameBytes));
    // The header is written into this copy, so the caller's buffer is not altered. The zeros also
    // serve as padding when the frame is longer than its data.
    std::array<uint8_t, kFullFrameBytes> frame{};
    std::ranges::copy(data, frame.begin());
    // The id is incremented first, so the first frame carries 1, and 65535 is followed by 0. Each
    // frame of a longer buffer gets an id of its own.
    BuildKestNWProducerHeader(std::span(frame).subspan(RawLink::kReservedBytes, kStreamHeaderBytes),
                              ++producer.requestId, firstExchangeId(chassis) + static_cast<uint32_t>(stream));

    // A piece of 40 bytes is sent as 64, one of 464 as it is, and one of 1250 as a full 1268.
    const size_t length =
        data.size() > kLongestShortFrameBytes ? kFullFrameBytes : std::max(data.size(), kShortestFrameBytes);
    if (offset > 0 && !sendsFragments(stream)) ++counters.HVDB_OversizePacket;
    WriteToKestNWPort(std::span(frame).first(length), partnerOf(chassis));
  }
}

void Streams::WriteToKestNWPort(Bytes frame, Chassis target) {
  const auto& resolve = os_.HVOS_FindSymbol(&platform::Symbols::HVResolveRawMulticastNetworkAddress);
  // This test also guards the last branch, which uses link() without checking it for null.
  if (!resolve || IsOldFootprint()) {
    ++counters.HVDB_KestRawSendFail;
  } else if (const auto address = resolve(static_cast<int>(target)); !address) {
    ++counters.HVDB_ResolveRawMulticastNetworkAddressError;
  } else if (!link()->HVSendRawBuff(kLinkPort, frame, *address)) {
    ++counters.HVDB_KestRawSendError;
  }
}

void Streams::KestNWMasterConsumer() {
  std::array<uint8_t, kLongestEthernetFrameBytes> frame{};
  for (;;) {
    tNWMasterConsumerLocation = Location::Waiting;
    tNWMasterConsumerLocation1.reset();
    if (const auto length = link()->HVRecvRawBuff(kLinkPort, frame)) {
      // The length is limited to the buffer, since first() with a larger count would reach past
      // its end.
      consume(std::span(frame).first(std::min(*length, frame.size())));
    }
  }
}

void Streams::consume(Bytes frame) {
  // Both headers must be present before any word is read from them. Shorter frames are dropped
  // without being counted.
  if (frame.size() < RawLink::kEthernetHeaderBytes + kStreamHeaderBytes) return;
  tNWMasterConsumerLocation = Location::FrameReceived;
  const Bytes header = frame.subspan(RawLink::kEthernetHeaderBytes);
  const auto stream = FindKestNWConsumerInfo(header, partner_);
  if (!stream) return;

  // This may be longer than what the sender wrote, because sendFrames pads short frames and rounds
  // long ones up to the full size.
  const Bytes received = header.subspan(kStreamHeaderBytes);
  const size_t longest = kLayouts[static_cast<size_t>(*stream)].payloadBytes;
  if (received.size() > longest) ++counters.HVDB_MasterConLimiter;

  tNWMasterConsumerLocation = Location::InReceiver;
  tNWMasterConsumerLocation1 = stream;
  // The receiver runs on the consumer task, so while it works no further frame of any stream is
  // taken. The location is set beforehand so that a hang can be traced to its stream.
  receiver_(*stream, received.first(std::min(received.size(), longest)));
  tNWMasterConsumerLocation = Location::ReceiverReturned;
}

}  // namespace kest::redundancy
