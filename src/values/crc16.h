// The 16-bit CRCs of the serial protocols, a byte at a time.
#pragma once

#include <array>
#include <cstdint>

namespace kest {

inline constexpr uint16_t kCrc16Start = 0xFFFF;

// The reflected polynomial 0xA001: CRC-16/MODBUS.
inline constexpr auto CrcRevTable = [] {
  std::array<uint16_t, 256> table{};
  for (unsigned byte = 0; byte < table.size(); ++byte) {
    unsigned crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? crc >> 1 ^ 0xA001 : crc >> 1;
    table[byte] = static_cast<uint16_t>(crc);
  }
  return table;
}();

// The polynomial 0x1021, most significant bit first: CRC-16/CCITT.
inline constexpr auto CrcCcittTable = [] {
  std::array<uint16_t, 256> table{};
  for (unsigned byte = 0; byte < table.size(); ++byte) {
    unsigned crc = byte << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) != 0 ? crc << 1 ^ 0x1021 : crc << 1;
    table[byte] = static_cast<uint16_t>(crc);
  }
  return table;
}();

constexpr uint16_t Crc16RevNext(uint16_t crc, uint8_t byte) {
  return static_cast<uint16_t>(crc >> 8 ^ CrcRevTable[(crc ^ byte) & 0xFF]);
}

constexpr uint16_t Crc16CcittNext(uint16_t crc, uint8_t byte) {
  return static_cast<uint16_t>(CrcCcittTable[byte ^ crc >> 8] ^ crc << 8);
}

}  // namespace kest
