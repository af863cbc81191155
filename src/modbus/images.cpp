#include "modbus/images.h"

#include <algorithm>

#include "values/byte_order.h"

namespace kest::modbus {

size_t fetchreg(std::span<const int16_t> registers, size_t first, size_t quantity, std::span<uint8_t> out) {
  for (size_t k = 0; k < quantity; ++k) {
    storeBig<int16_t>(out.subspan(bytesForRegisters(k)), first + k < registers.size() ? registers[first + k] : 0);
  }
  return bytesForRegisters(quantity);
}

size_t fetchdig(std::span<const bool> bits, size_t first, size_t quantity, std::span<uint8_t> out) {
  std::ranges::fill(out.first(bytesForBits(quantity)), 0);
  for (size_t k = 0; k < quantity && first + k < bits.size(); ++k) {
    if (bits[first + k]) out[k / kBitsPerByte] |= 1 << k % kBitsPerByte;
  }
  return bytesForBits(quantity);
}

}  // namespace kest::modbus
