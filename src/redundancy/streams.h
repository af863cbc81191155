// The twelve one-way streams that carry all traffic to the partner, and the twelve that come back.
//
// Each stream has a producer task, which sends the stream's buffer whenever it is signalled. One consumer task takes
// every frame that arrives and hands its payload to the stream's receiver.
#pragma once

#include <functional>
#include <vector>

#include "platform/os.h"
#include "redundancy/words.h"

namespace kest::redundancy {

enum class Stream : uint8_t {
  SyncStatus,
  R5Out,
  R10Out,
  R20Out,
  R40Out,
  R80Out,
  R160Out,
  LatchAe,
  SystemStatus,
  SendSysMessage,
  BackupIoMessage,
  MemSyncMessage,
};
inline constexpr size_t kStreamCount = 12;

enum class Chassis { Primary = 1, Secondary = 2, Invalid = 4 };

inline constexpr size_t kStreamHeaderBytes = 32;
// What stands in a send buffer before the payload of each frame.
inline constexpr size_t kHeadroomBytes = platform::RawLink::kReservedBytes + kStreamHeaderBytes;
inline constexpr size_t kFullFrameBytes = 1268;

// The payloads of the streams that have a buffer of their own.
inline constexpr size_t kHeartbeatBytes = 120;
inline constexpr size_t kCompatibilityBytes = 1200;
inline constexpr size_t kMessagePacketBytes = 1056;
inline constexpr size_t kBackupIoBytes = 1120;
inline constexpr size_t kMemSyncBytes = 1024;

class Streams {
 public:
  using Receiver = std::function<void(Stream stream, Bytes payload)>;

  struct Counters {
    uint32_t HVDB_OversizePacket = 0;   // further frames of a stream that should need only one
    uint32_t HVDB_KestRawSendFail = 0;  // the platform has no link
    uint32_t HVDB_ResolveRawMulticastNetworkAddressError = 0;
    uint32_t HVDB_KestRawSendError = 0;
    uint32_t HVDB_MasterConLimiter = 0;  // payloads cut to their stream's size
  };

  // Where the consumer task is, for whoever has to find out why it hangs.
  enum class Location { NotStarted, Waiting, FrameReceived, InReceiver = 6, ReceiverReturned };

  Streams(platform::Os& os, Receiver receiver);

  // The producers of rate-group data and latched events run at `dataPriority`.
  void CreateNWProducers(Chassis chassis, int dataPriority);
  void CreateNWConsumers(Chassis chassis);
  // Ends whatever was created.
  void EndRedundant();

  // The payload in a stream's own buffer. Empty for the streams that send fragments.
  std::span<uint8_t> payload(Stream stream);
  // Sends the stream's buffer once. The caller must be less urgent than the producer if it means to refill it at once.
  void send(Stream stream);
  // Sends a buffer of frames, each with its headroom. The buffer must last until the stream is given another.
  void send(Stream stream, Bytes frames);

  // The consumer's work on one frame, which begins with its Ethernet header.
  void consume(Bytes frame);

  bool IsOldFootprint() const { return link() == nullptr; }

  Counters counters;
  Location tNWMasterConsumerLocation = Location::NotStarted;
  std::optional<Stream> tNWMasterConsumerLocation1;  // whose receiver runs

 private:
  struct Producer {
    std::vector<uint8_t> ownBuffer;
    Bytes buffer;
    uint16_t requestId = 0;  // of the last frame sent
    platform::SemaphoreId signal = platform::SemaphoreId::None;
    platform::TaskId task = platform::TaskId::None;
  };

  platform::RawLink* link() const { return os_.HVOS_FindSymbol(&platform::Symbols::rawLink); }
  Producer& producerOf(Stream stream) { return producers_[static_cast<size_t>(stream)]; }

  void KestNWProducer(Stream stream, Chassis chassis);
  void sendFrames(Stream stream, Chassis chassis);
  void WriteToKestNWPort(Bytes frame, Chassis target);
  void KestNWMasterConsumer();

  platform::Os& os_;
  Receiver receiver_;
  std::array<Producer, kStreamCount> producers_;
  platform::TaskId consumer_ = platform::TaskId::None;
  Chassis partner_ = Chassis::Secondary;  // whose streams are consumed
};

}  // namespace kest::redundancy
