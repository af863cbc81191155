#include "modbus/framing.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>

#include "values/crc16.h"

namespace kest::modbus {
namespace {

constexpr size_t kCrcSize = 2;
constexpr size_t kShortestRtu = kExceptionSize + kCrcSize;

constexpr uint8_t kAsciiStart = ':';
constexpr uint8_t kAsciiEnd = '\n';
constexpr size_t kShortestAsciiBody = 6;  // characters after the colon
constexpr size_t kAsciiTrailerSize = 3;   // the LRC and a line end. A second end character is lost in the halving.

constexpr size_t kMbapLengthAt = 4;

uint16_t crcOf(std::span<const uint8_t> bytes) {
  return std::accumulate(bytes.begin(), bytes.end(), kCrc16Start, Crc16RevNext);
}

uint8_t lrcOf(std::span<const uint8_t> bytes) {
  return static_cast<uint8_t>(0u - std::accumulate(bytes.begin(), bytes.end(), 0u));
}

std::optional<uint8_t> hexDigit(uint8_t character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  return std::nullopt;
}

std::optional<uint8_t> htob(std::span<const uint8_t> digits) {
  const auto high = hexDigit(digits[0]);
  const auto low = hexDigit(digits[1]);
  if (!high || !low) return std::nullopt;
  return *high << 4 | *low;
}

void btoh(WireBytes& wire, uint8_t byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  wire.append(kDigits[byte >> 4]);
  wire.append(kDigits[byte & 0xF]);
}

}  // namespace

void decodeRtu(std::span<const uint8_t> wire, ModbusFrame& frame) {
  std::ranges::copy(wire, frame.buffer.begin());
  if (wire.size() < kShortestRtu) {
    frame.status = ModbusLinkStatus::TooShort;
    return;
  }
  frame.length = wire.size() - kCrcSize;
  // Run over its own two bytes too, the CRC of a good frame ends at 0.
  frame.status = crcOf(wire) == 0 ? ModbusLinkStatus::Good : ModbusLinkStatus::BadChecksum;
}

void decodeAscii(std::span<const uint8_t> wire, ModbusFrame& frame) {
  const auto colon = std::ranges::find(wire, kAsciiStart);
  const std::span<const uint8_t> body(colon == wire.end() ? colon : colon + 1, wire.end());
  if (body.size() < kShortestAsciiBody) {
    frame.status = ModbusLinkStatus::TooShort;
    return;
  }

  frame.length = (body.size() - kAsciiTrailerSize) / 2;
  frame.status = ModbusLinkStatus::BadChecksum;
  for (size_t k = 0; k < frame.length; ++k) {
    const auto byte = htob(body.subspan(2 * k));
    if (!byte) return;
    frame.buffer[k] = *byte;
  }
  if (htob(body.subspan(2 * frame.length)) == lrcOf(frame.bytes())) frame.status = ModbusLinkStatus::Good;
}

void decodeTcp(std::span<const uint8_t> wire, ModbusFrame& frame) {
  if (wire.size() <= kMbapSize) {
    frame.status = ModbusLinkStatus::TooShort;
    return;
  }
  std::ranges::copy(wire.first(kMbapSize), frame.mbap.begin());
  std::ranges::copy(wire.subspan(kMbapSize), frame.buffer.begin());
  frame.length = wire.size() - kMbapSize;
  frame.status = ModbusLinkStatus::Good;
}

void WireBytes::append(std::span<const uint8_t> bytes) {
  for (const uint8_t byte : bytes) append(byte);
}

WireBytes encodeRtu(const ModbusFrame& frame) {
  std::array<uint8_t, kCrcSize> crc{};
  storeLittle(crc, crcOf(frame.bytes()));

  WireBytes wire;
  wire.append(frame.bytes());
  wire.append(crc);
  return wire;
}

WireBytes encodeAscii(const ModbusFrame& frame) {
  WireBytes wire;
  wire.append(kAsciiStart);
  for (const uint8_t byte : frame.bytes()) btoh(wire, byte);
  btoh(wire, lrcOf(frame.bytes()));
  wire.append(kAsciiEnd);
  return wire;
}

WireBytes encodeTcp(const ModbusFrame& frame) {
  auto header = frame.mbap;
  storeBig(std::span(header).subspan(kMbapLengthAt), static_cast<uint16_t>(frame.length));

  WireBytes wire;
  wire.append(header);
  wire.append(frame.bytes());
  return wire;
}

}  // namespace kest::modbus
