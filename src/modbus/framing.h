// The three wrappings of a frame: RTU (also used in UDP datagrams), ASCII and Modbus/TCP.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "modbus/frame.h"

namespace kest::modbus {

// The most that one read takes from a port.
inline constexpr size_t kSerialReadSize = 252;
inline constexpr size_t kDatagramReadSize = 256;

// The decoders set the frame's status, and its length unless the frame is too short.
// None of them may be given more than its read size, or kFrameCapacity on TCP.
void decodeRtu(std::span<const uint8_t> wire, ModbusFrame& frame);
void decodeAscii(std::span<const uint8_t> wire, ModbusFrame& frame);
// Keeps the header in the frame.
void decodeTcp(std::span<const uint8_t> wire, ModbusFrame& frame);

// A frame as it is sent.
class WireBytes {
 public:
  void append(uint8_t byte) { bytes_[size_++] = byte; }
  void append(std::span<const uint8_t> bytes);
  std::span<const uint8_t> view() const { return std::span(bytes_).first(size_); }

 private:
  // ASCII is the longest: a colon, two digits for every byte and for the LRC, and a line feed.
  std::array<uint8_t, 1 + 2 * (kFrameCapacity + 1) + 1> bytes_{};
  size_t size_ = 0;
};

WireBytes encodeRtu(const ModbusFrame& frame);
// Ends in a line feed, which the serial driver turns into the configured line end.
WireBytes encodeAscii(const ModbusFrame& frame);
// Repeats the transaction and protocol identifiers of the frame's header.
WireBytes encodeTcp(const ModbusFrame& frame);

}  // namespace kest::modbus
