#include "service/serial_frame.h"

#include <algorithm>

#include "values/crc16.h"

namespace kest::service {
namespace {

constexpr uint8_t ETX = 0x03;
constexpr uint8_t DLE = 0x10;
constexpr uint8_t kEscapeBit = 0x20;

constexpr uint8_t kSequenceBits = 0x0F;
constexpr uint8_t kAddressFollows = 0x10;
constexpr uint8_t kHeaderMark = 0x20;  // keeps a header clear of the bytes that need escaping
constexpr uint8_t kFrameTypeBits = 0xC0;
constexpr uint8_t kNodeBits = 0x0F;

// SOH, ETX and the CRC: four bytes, and six on the line when both CRC bytes need escaping.
constexpr size_t kFramingSize = 4;
constexpr size_t kEscapedFramingSize = 6;

// The framing bytes, carriage return, XON and XOFF.
bool needsEscape(uint8_t byte) {
  constexpr std::array<uint8_t, 6> kEscaped{SOH, ETX, 0x0D, DLE, 0x11, 0x13};
  return std::ranges::find(kEscaped, byte) != kEscaped.end();
}

uint8_t highByte(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
uint8_t lowByte(uint16_t word) { return static_cast<uint8_t>(word); }

}  // namespace

bool InPdu::PduReceive(ByteLine& line) {
  while (const auto byte = line.SciGetc()) {
    if (*byte == DLE) {
      escapeSeen_ = true;
      continue;
    }
    const uint8_t unescaped = std::exchange(escapeSeen_, false) ? *byte ^ kEscapeBit : *byte;
    if (*byte == SOH) {
      start();
    } else if (accept(*byte, unescaped)) {
      return true;
    }
  }
  return false;
}

void InPdu::start() {
  wipe();
  crc_ = kCrc16Start;
  state_ = State::Header;
}

// The header and the address count as they were received; only the data and the CRC are unescaped.
bool InPdu::accept(uint8_t byte, uint8_t unescaped) {
  switch (state_) {
    case State::Idle: break;
    case State::Header:
      crc_ = Crc16RevNext(crc_, byte);
      header_ = byte;
      address_.reset();
      state_ = (byte & kAddressFollows) != 0 ? State::Address : State::Data;
      break;
    case State::Address:
      crc_ = Crc16RevNext(crc_, byte);
      address_ = byte & kNodeBits;
      state_ = State::Data;
      break;
    case State::Data:
      if (byte == ETX) {
        state_ = State::CrcHigh;
      } else if (size_ == buffer_.size()) {
        drop();
      } else {
        crc_ = Crc16RevNext(crc_, unescaped);
        buffer_[size_++] = unescaped;
      }
      break;
    case State::CrcHigh:
      state_ = State::CrcLow;
      if (unescaped != highByte(crc_)) drop();
      break;
    case State::CrcLow:
      state_ = State::Idle;
      if (unescaped == lowByte(crc_)) return true;
      drop();
      break;
  }
  return false;
}

void InPdu::drop() {
  wipe();
  state_ = State::Idle;
}

void InPdu::wipe() {
  std::ranges::fill(data(), 0);
  size_ = 0;
}

bool InPdu::IsConnectRequest() const { return static_cast<FrameType>(header_ & kFrameTypeBits) == FrameType::Connect; }

uint8_t InPdu::GetSequenceNumber() const { return header_ & kSequenceBits; }

void QkReplyFrame::PduPrepare(uint8_t sequence, FrameType type) {
  *this = {};
  crc_ = kCrc16Start;
  QkInsertUint8(static_cast<uint8_t>(type) | kHeaderMark | sequence);
}

void QkReplyFrame::QkInsertUint8(uint8_t byte) {
  if (InsertWillOverflow(1)) return;
  buffer_[size_++] = byte;
  crc_ = Crc16RevNext(crc_, byte);
  if (needsEscape(byte)) ++escapes_;
}

// Any of the new bytes may need escaping.
bool QkReplyFrame::InsertWillOverflow(size_t count) const {
  return size_ + escapes_ + 2 * count + kEscapedFramingSize > kSerialDataSize;
}

bool QkReplyFrame::PduSend(ByteLine& line) {
  if (size_ == 0) return true;
  for (; sent_ < size_ + kFramingSize; ++sent_) {
    if (!putByteAt(line, sent_)) return false;
  }
  sent_ = 0;
  line.FlushMessage();
  return true;
}

bool QkReplyFrame::putByteAt(ByteLine& line, size_t position) {
  if (position == 0) return line.SciPutc(SOH);
  if (position <= size_) return PduPutc(line, buffer_[position - 1]);
  if (position == size_ + 1) return line.SciPutc(ETX);
  return PduPutc(line, position == size_ + 2 ? highByte(crc_) : lowByte(crc_));
}

bool QkReplyFrame::PduPutc(ByteLine& line, uint8_t byte) {
  if (!needsEscape(byte)) return line.SciPutc(byte);
  // A retry must not repeat an escape that is already out.
  escapeSent_ = escapeSent_ || line.SciPutc(DLE);
  if (!escapeSent_ || !line.SciPutc(byte | kEscapeBit)) return false;
  escapeSent_ = false;
  return true;
}

}  // namespace kest::service
