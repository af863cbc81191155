// The eight data bytes of an expedited SDO request or reply.
#pragma once

#include "canopen/can_message.h"
#include "values/byte_order.h"

namespace kest::canopen {

// Command bytes. The digit is the number of data bytes.
namespace sdo {
// Bits 2 and 3 count the unused data bytes: 0x2F has 3 there, which leaves 1 byte of data, 0x2B
// has 2 and 0x23 has 0.
inline constexpr uint8_t kDownload1 = 0x2F;
inline constexpr uint8_t kDownload2 = 0x2B;
inline constexpr uint8_t kDownload4 = 0x23;
inline constexpr uint8_t kDownloaded = 0x60;
inline constexpr uint8_t kUpload = 0x40;
inline constexpr uint8_t kUploaded1 = 0x4F;
inline constexpr uint8_t kUploaded2 = 0x4B;
inline constexpr uint8_t kUploaded4 = 0x43;
inline constexpr uint8_t kAbort = 0x80;

// The top three bits tell the kind of request whatever its length: 0x2F, 0x2B and 0x23 all give
// 0x20.
inline constexpr uint8_t kSpecifierMask = 0xE0;
inline constexpr uint8_t kDownload = 0x20;
inline constexpr uint8_t kSizeIndicated = 0x01;
}  // namespace sdo

// The numbers travel in the value field of an abort frame, so clients depend on them.
enum class SdoAbort : uint32_t {
  UnknownCommand = 0x05040001,
  WriteOnly = 0x06010001,
  ReadOnly = 0x06010002,
  NoSuchObject = 0x06020000,
  LengthMismatch = 0x06070010,
  LengthTooHigh = 0x06070012,
  LengthTooLow = 0x06070013,
  NoSuchSubIndex = 0x06090011,
  WrongDeviceState = 0x08000022,
};

struct SdoFrame {
  static constexpr uint16_t kLength = 8;

  uint8_t command = 0;
  uint16_t index = 0;
  uint8_t subIndex = 0;
  uint32_t value = 0;  // the data, or the abort code

  static constexpr SdoFrame decode(std::span<const uint8_t, kLength> bytes) {
    // Index and value are little-endian: 2B 17 10 00 E8 03 00 00 is a two-byte download of 1000 to
    // index 0x1017, sub-index 0.
    return {bytes[0], loadLittle<uint16_t>(bytes.subspan(1)), bytes[3], loadLittle<uint32_t>(bytes.subspan(4))};
  }
  constexpr CanData encode() const {
    CanData bytes{command, 0, 0, subIndex};
    storeLittle(std::span(bytes).subspan(1), index);
    storeLittle(std::span(bytes).subspan(4), value);
    return bytes;
  }

  friend constexpr bool operator==(const SdoFrame&, const SdoFrame&) = default;
};

}  // namespace kest::canopen
