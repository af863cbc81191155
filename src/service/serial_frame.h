// The frames of the serial link: SOH, header, address, data, ETX and CRC, with their escaping.
#pragma once

#include <array>
#include <optional>

#include "service/codec.h"

namespace kest::service {

inline constexpr uint8_t SOH = 0x01;

// The most data bytes of a frame, either way.
inline constexpr uint16_t kSerialDataSize = 256;

// Bits 6 and 7 of a frame's header.
enum class FrameType : uint8_t { Data = 0x00, Connect = 0x40 };

// The bytes of one serial line.
class ByteLine {
 public:
  // The next received byte, when one is waiting.
  virtual std::optional<uint8_t> SciGetc() = 0;
  // Stages a byte for output. False when there is no room for it now.
  virtual bool SciPutc(uint8_t byte) = 0;
  // Writes the staged bytes.
  virtual void FlushMessage() = 0;

 protected:
  ~ByteLine() = default;
};

// The frame being received.
class InPdu {
 public:
  // Takes the waiting bytes, up to the end of the first sound frame. True when there is one; others vanish silently.
  bool PduReceive(ByteLine& line);

  bool IsAddressed() const { return address_.has_value(); }
  bool IsAddressedToMe(uint8_t node) const { return address_.value_or(node) == node; }
  bool IsConnectRequest() const;
  uint8_t GetSequenceNumber() const;
  std::span<uint8_t> data() { return std::span(buffer_).first(size_); }

  // The data may hold a password.
  void wipe();

 private:
  enum class State { Idle, Header, Address, Data, CrcHigh, CrcLow };

  void start();
  bool accept(uint8_t byte, uint8_t unescaped);
  void drop();

  State state_ = State::Idle;
  bool escapeSeen_ = false;
  uint8_t header_ = 0;
  std::optional<uint8_t> address_;
  uint16_t crc_ = 0;
  std::array<uint8_t, kSerialDataSize> buffer_{};
  size_t size_ = 0;
};

// The reply frame. It is kept after it was sent, for a master that asks again.
class QkReplyFrame final : public Reply {
 public:
  void PduPrepare(uint8_t sequence, FrameType type);

  void QkInsertUint8(uint8_t byte) override;
  bool InsertWillOverflow(size_t count) const override;

  // Sends as much as the line takes, and goes on there at the next call. True once the whole frame is out.
  bool PduSend(ByteLine& line);

 private:
  bool PduPutc(ByteLine& line, uint8_t byte);
  bool putByteAt(ByteLine& line, size_t position);

  std::array<uint8_t, kSerialDataSize> buffer_{};  // the header and the data, unescaped
  size_t size_ = 0;
  size_t escapes_ = 0;  // how many of them need escaping
  uint16_t crc_ = 0;
  size_t sent_ = 0;  // counted from the SOH, unescaped
  bool escapeSent_ = false;
};

}  // namespace kest::service
